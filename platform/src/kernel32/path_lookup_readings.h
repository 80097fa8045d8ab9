// Counts of what path lookups read from the system, for the control that
// lets tests check what a lookup costs (WqControlPathLookupReadings).
#pragma once

namespace wqplat {

void CountCurrentFolderReading();
void CountFolderStatusReading();

}  // namespace wqplat
