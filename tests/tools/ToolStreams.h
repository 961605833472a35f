// Raw record streams for the tools' tests, with the log each must give.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/Records.h"

// A stream whose expected log is written out here with nothing but the rules of the
// format: counts whose volt texts are known, a Gray-code encoder, one double step.
struct TStream {
  std::vector<std::uint8_t> Bytes;
  std::string ExpectedCsv;
};

inline TStream MakeStream(std::uint32_t PreTrigger, std::uint32_t Logged, std::uint32_t After,
                          std::uint32_t FirstTimestamp) {
  static const std::uint16_t Counts[] = {0, 32768, 1, 65535, 7};
  static const char* Texts[] = {"0", "0.5", "1.52587890625E-5", "0.999984741210938", "0.0001068115234375"};
  static const std::uint32_t Gray[] = {0b00, 0b01, 0b11, 0b10};  // A leads B: counting up

  TStream S;
  S.ExpectedCsv = "\"\xB5s\",\"A/D 0\",\"A/D 1\",\"Quad\",\"D0\",\"D1\",\"D2\",\"D3\"\r\n";
  int Phase = 0, Quad = 0;
  const std::uint32_t Total = PreTrigger + Logged + After;
  for (std::uint32_t I = 0; I < Total; ++I) {
    bool Double = false;
    if (I % 3 == 0) {
      const int Step = I == PreTrigger + 40 ? 2 : 1;  // one simultaneous A/B change
      Phase = (Phase + Step) % 4;
      Double = Step == 2;
      if (I >= PreTrigger) Quad += Step == 1 ? 1 : 0;
    }
    const std::uint32_t D2 = I >= PreTrigger ? 0b100 : 0;
    const std::uint32_t D3 = (I / 5) % 2 ? 0b1000 : 0;
    const std::uint32_t Digital = Gray[Phase] | D2 | D3;
    const std::uint32_t T = (FirstTimestamp + I) & 0x7FFFFFF;
    AppendRecord(S.Bytes, Counts[I % 5], Counts[(I + 2) % 5], Digital, T);
    if (I < PreTrigger || I >= PreTrigger + Logged) continue;
    std::ostringstream Line;
    Line << (I - PreTrigger) << ',' << Texts[I % 5] << ',' << Texts[(I + 2) % 5] << ',' << Quad;
    for (int Bit = 0; Bit < 4; ++Bit) Line << ',' << ((Digital >> Bit) & 1);
    if (Double) Line << ",\"AB Simultaneous Change\"";
    S.ExpectedCsv += Line.str() + "\r\n";
  }
  return S;
}
