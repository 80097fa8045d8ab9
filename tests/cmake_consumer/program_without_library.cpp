// A program of the same project that does not link the library: its run
// path has to name no folder of the library's.
int main() { return 0; }
