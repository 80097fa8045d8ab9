// The vector steps of the YUV-to-RGB conversion, written once over a type
// of vector operations (yuv_vector_ops.h). yuv_to_rgb.cpp includes this
// file once per instruction set, each time in a namespace of its own with
// that set's target option in force, because GCC compiles a template with
// the options in force where the template is defined. The factors are the
// including file's.

// A step's components as two halves of 16-bit lanes: luma less 16, chroma
// less 128.
template <typename Ops>
struct Lanes {
  typename Ops::Int y[2], u[2], v[2];
};

// A step's channels before saturation to bytes, halves as above.
template <typename Ops>
struct Channels {
  typename Ops::Int blue[2], green[2], red[2];
};

// Saturates the channels to bytes and stores the step's pixels as blue,
// green, red, 255.
template <typename Ops>
inline void StorePixels(const Channels<Ops>& c, std::uint8_t* out) {
  using Int = typename Ops::Int;
  const Int blue = Ops::PackUnsigned16(c.blue[0], c.blue[1]);
  const Int green = Ops::PackUnsigned16(c.green[0], c.green[1]);
  const Int red = Ops::PackUnsigned16(c.red[0], c.red[1]);
  const Int opaque = Ops::SetBytes(0xFF);
  const Int blueGreen[2] = {Ops::UnpackLow8(blue, green), Ops::UnpackHigh8(blue, green)};
  const Int redAlpha[2] = {Ops::UnpackLow8(red, opaque), Ops::UnpackHigh8(red, opaque)};
  const Int quarters[4] = {Ops::UnpackLow16(blueGreen[0], redAlpha[0]), Ops::UnpackHigh16(blueGreen[0], redAlpha[0]),
                           Ops::UnpackLow16(blueGreen[1], redAlpha[1]), Ops::UnpackHigh16(blueGreen[1], redAlpha[1])};
  Ops::StorePixels(quarters, out);
}

// The integer factors of 14 fraction bits.
template <typename Ops>
struct IntegerLanes {
  using Int = typename Ops::Int;

  // a * first + b * second in 32-bit lanes, shifted down by 14 and
  // saturated to 16 bits. The shift floors where the division truncates,
  // which differs only for negative sums, and those clamp to 0 either way.
  static Int Dot(Int a, Int b, Int factors) {
    const Int low = Ops::MultiplyAdd16(Ops::UnpackLow16(a, b), factors);
    const Int high = Ops::MultiplyAdd16(Ops::UnpackHigh16(a, b), factors);
    return Ops::PackSigned32(Ops::ShiftRight32(low, 14), Ops::ShiftRight32(high, 14));
  }
  static Int Dot3(Int a, Int b, Int c, Int abFactors, Int cFactors) {
    const Int zero = Ops::Zero();
    const Int low = Ops::Add32(Ops::MultiplyAdd16(Ops::UnpackLow16(a, b), abFactors),
                               Ops::MultiplyAdd16(Ops::UnpackLow16(c, zero), cFactors));
    const Int high = Ops::Add32(Ops::MultiplyAdd16(Ops::UnpackHigh16(a, b), abFactors),
                                Ops::MultiplyAdd16(Ops::UnpackHigh16(c, zero), cFactors));
    return Ops::PackSigned32(Ops::ShiftRight32(low, 14), Ops::ShiftRight32(high, 14));
  }

  // The blue factor does not fit 16 bits: twice the chroma against half
  // the factor.
  static Channels<Ops> Convert(const Lanes<Ops>& in) {
    const Int red = Ops::SetPair16(kLuma, kVToRed);
    const Int green = Ops::SetPair16(kLuma, kUToGreen);
    const Int greenV = Ops::SetPair16(kVToGreen, 0);
    const Int blue = Ops::SetPair16(kLuma, kUToBlue / 2);
    Channels<Ops> out;
    // Unrolled, the halves stay in registers; as a loop GCC keeps them in
    // arrays on the stack, which costs a third of the step.
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
      out.red[half] = Dot(in.y[half], in.v[half], red);
      out.green[half] = Dot3(in.y[half], in.u[half], in.v[half], green, greenV);
      out.blue[half] = Dot(in.y[half], Ops::Add16(in.u[half], in.u[half]), blue);
    }
    return out;
  }
};

// The single-precision factors, each channel truncated toward zero; the
// lanes take the scalar formula's operations in the same order.
template <typename Ops>
struct FloatLanes {
  using Int = typename Ops::Int;
  using Float = typename Ops::Float;

  static Channels<Ops> Convert(const Lanes<Ops>& in) {
    Channels<Ops> out;
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
      Float red[2], green[2], blue[2];
#pragma GCC unroll 2
      for (int quarter = 0; quarter < 2; ++quarter) {
        // Sign-extends a quarter's 16-bit lanes to floats.
        auto widen = [quarter](Int lanes) {
          const Int doubled = quarter == 0 ? Ops::UnpackLow16(lanes, lanes) : Ops::UnpackHigh16(lanes, lanes);
          return Ops::ToFloat(Ops::ShiftRight32(doubled, 16));
        };
        const Float luma = Ops::MultiplyFloat(widen(in.y[half]), Ops::SetFloat(kLumaFloat));
        const Float cb = widen(in.u[half]);
        const Float cr = widen(in.v[half]);
        red[quarter] = Ops::AddFloat(Ops::MultiplyFloat(cr, Ops::SetFloat(kVToRedFloat)), luma);
        green[quarter] = Ops::SubFloat(Ops::SubFloat(luma, Ops::MultiplyFloat(cb, Ops::SetFloat(kUToGreenFloat))),
                                       Ops::MultiplyFloat(cr, Ops::SetFloat(kVToGreenFloat)));
        blue[quarter] = Ops::AddFloat(Ops::MultiplyFloat(cb, Ops::SetFloat(kUToBlueFloat)), luma);
      }
      // Truncated, then saturated to 16 bits.
      out.red[half] = Ops::PackSigned32(Ops::Truncate(red[0]), Ops::Truncate(red[1]));
      out.green[half] = Ops::PackSigned32(Ops::Truncate(green[0]), Ops::Truncate(green[1]));
      out.blue[half] = Ops::PackSigned32(Ops::Truncate(blue[0]), Ops::Truncate(blue[1]));
    }
    return out;
  }
};

// A step of bytes as two halves of 16-bit lanes, less `bias`.
template <typename Ops>
inline void Widen(typename Ops::Int bytes, std::int16_t bias, typename Ops::Int* halves) {
  const typename Ops::Int zero = Ops::Zero();
  halves[0] = Ops::Sub16(Ops::UnpackLow8(bytes, zero), Ops::Set16(bias));
  halves[1] = Ops::Sub16(Ops::UnpackHigh8(bytes, zero), Ops::Set16(bias));
}

// A step's chroma from a chroma row: a sample for each pixel, or one for
// each two.
template <typename Ops>
inline void LoadChroma(const std::uint8_t* chroma, int columnShift, typename Ops::Int* halves) {
  if (columnShift == 0) {
    Widen<Ops>(Ops::Load(chroma), 128, halves);
    return;
  }
  const typename Ops::Int samples = Ops::Sub16(Ops::LoadHalf(chroma), Ops::Set16(128));
  halves[0] = Ops::UnpackLow16(samples, samples);
  halves[1] = Ops::UnpackHigh16(samples, samples);
}

// Converts whole steps of a row, from `y`, `u` and `v` at the first
// pixel's samples, while `count` pixels remain; returns the pixels done.
template <typename Ops, template <typename> class Formula>
int ConvertSteps(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, int columnShift, int count,
                 std::uint8_t* out) {
  int done = 0;
  for (; done + Ops::kPixels <= count; done += Ops::kPixels) {
    Lanes<Ops> lanes;
    Widen<Ops>(Ops::Load(y + done), 16, lanes.y);
    LoadChroma<Ops>(u + (done >> columnShift), columnShift, lanes.u);
    LoadChroma<Ops>(v + (done >> columnShift), columnShift, lanes.v);
    StorePixels<Ops>(Formula<Ops>::Convert(lanes), out + 4 * done);
  }
  return done;
}
