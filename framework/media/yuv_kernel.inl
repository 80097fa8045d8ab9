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

// The integer factors of 14 fraction bits in 16-bit lanes. A product is
// kept as its quotient and remainder of 2^14: the high and the low half of
// four times the sample times the factor. A channel is then the sum of its
// quotients plus the carry of its remainders, which is the floor of the
// sum over 2^14; that floors where the scalar division truncates, which
// differs only for negative sums, and those clamp to 0 either way. Each
// chroma row serves two luma rows, so the chroma's products are made once
// for both.
template <typename Ops>
struct QuotientAndRemainder {
  typename Ops::Int quotient, remainder;  // remainder below 2^14, or 2^15 for a sum of two
};

// `quadrupled` (four times a sample, which fits 16 bits) times `factor`.
template <typename Ops>
inline QuotientAndRemainder<Ops> SplitProduct(typename Ops::Int quadrupled, std::int16_t factor) {
  const typename Ops::Int factors = Ops::Set16(factor);
  return {Ops::MultiplyHigh16(quadrupled, factors),
          Ops::ShiftRightLogical16(Ops::MultiplyLow16(quadrupled, factors), 2)};
}

// Half a step's chroma products; green's quotient and remainder are the sums
// of two products' (the remainders below 2^15).
template <typename Ops>
struct ChromaProducts {
  QuotientAndRemainder<Ops> red, green, blue;

  ChromaProducts(typename Ops::Int cb, typename Ops::Int cr) {
    const typename Ops::Int cb4 = Ops::ShiftLeft16(cb, 2), cr4 = Ops::ShiftLeft16(cr, 2);
    red = SplitProduct<Ops>(cr4, kVToRed);
    const QuotientAndRemainder<Ops> greenU = SplitProduct<Ops>(cb4, kUToGreen),
                                    greenV = SplitProduct<Ops>(cr4, kVToGreen);
    green = {Ops::Add16(greenU.quotient, greenV.quotient), Ops::Add16(greenU.remainder, greenV.remainder)};
    // The blue factor does not fit 16 bits: eight times the chroma against
    // half the factor.
    blue = SplitProduct<Ops>(Ops::ShiftLeft16(cb4, 1), kUToBlue / 2);
  }
};

// A channel before saturation: the remainders' sum stays below 2^16, so
// the logical shift gives its carry (0 to 2).
template <typename Ops>
inline typename Ops::Int ChannelOf(const QuotientAndRemainder<Ops>& luma, const QuotientAndRemainder<Ops>& chroma) {
  const typename Ops::Int carry = Ops::ShiftRightLogical16(Ops::Add16(luma.remainder, chroma.remainder), 14);
  return Ops::Add16(Ops::Add16(luma.quotient, chroma.quotient), carry);
}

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

// Converts whole steps of `Rows` luma rows over one chroma row, from the
// rows' first pixels, while `count` pixels remain; returns the pixels done
// in each row.
template <typename Ops, int Rows>
int ConvertIntegerSteps(const std::uint8_t* const* y, const std::uint8_t* u, const std::uint8_t* v, int columnShift,
                        int count, std::uint8_t* const* out) {
  int done = 0;
  for (; done + Ops::kPixels <= count; done += Ops::kPixels) {
    typename Ops::Int cb[2], cr[2];
    LoadChroma<Ops>(u + (done >> columnShift), columnShift, cb);
    LoadChroma<Ops>(v + (done >> columnShift), columnShift, cr);
    const ChromaProducts<Ops> chroma[2] = {{cb[0], cr[0]}, {cb[1], cr[1]}};
#pragma GCC unroll 2
    for (int row = 0; row < Rows; ++row) {
      typename Ops::Int luma[2];
      Widen<Ops>(Ops::Load(y[row] + done), 16, luma);
      Channels<Ops> channels;
#pragma GCC unroll 2
      for (int half = 0; half < 2; ++half) {
        const QuotientAndRemainder<Ops> lumaProduct = SplitProduct<Ops>(Ops::ShiftLeft16(luma[half], 2), kLuma);
        channels.red[half] = ChannelOf(lumaProduct, chroma[half].red);
        channels.green[half] = ChannelOf(lumaProduct, chroma[half].green);
        channels.blue[half] = ChannelOf(lumaProduct, chroma[half].blue);
      }
      StorePixels<Ops>(channels, out[row] + 4 * done);
    }
  }
  return done;
}

template <typename Ops>
int ConvertIntegerRows(const std::uint8_t* const* y, int rows, const std::uint8_t* u, const std::uint8_t* v,
                       int columnShift, int count, std::uint8_t* const* out) {
  return rows == 2 ? ConvertIntegerSteps<Ops, 2>(y, u, v, columnShift, count, out)
                   : ConvertIntegerSteps<Ops, 1>(y, u, v, columnShift, count, out);
}

// The single-precision steps of each row in turn.
template <typename Ops>
int ConvertFloatRows(const std::uint8_t* const* y, int rows, const std::uint8_t* u, const std::uint8_t* v,
                     int columnShift, int count, std::uint8_t* const* out) {
  int done = 0;
  for (int row = 0; row < rows; ++row) {
    done = 0;
    for (; done + Ops::kPixels <= count; done += Ops::kPixels) {
      Lanes<Ops> lanes;
      Widen<Ops>(Ops::Load(y[row] + done), 16, lanes.y);
      LoadChroma<Ops>(u + (done >> columnShift), columnShift, lanes.u);
      LoadChroma<Ops>(v + (done >> columnShift), columnShift, lanes.v);
      StorePixels<Ops>(FloatLanes<Ops>::Convert(lanes), out[row] + 4 * done);
    }
  }
  return done;
}
