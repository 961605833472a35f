/*
 * Builds the readout as rows of a name and its values, and writes those rows as aligned text or
 * CSV; the JSON comes straight from the TReadout. ReadoutRows adds the cursor rows first and the
 * measurements after them; TNumbers, made once from the form, decides how numbers are written.
 * ReadoutText and ReadoutCellAt share the widths of ColumnsOf, so a cell is found correctly only
 * with the same rows the text was made of. A row without values is a title, and the text writer,
 * the cell lookup and the width count treat it so.
 */
#include "view/ReadoutText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "format/CsvFormat.h"
#include "view/EngineeringText.h"
#include "view/PlotData.h"
#include "view/TimeText.h"
#include "logread/SummaryJson.h"

namespace {
constexpr int MicrosDecimals = 6;
constexpr char Dash[] = "\u2014";
constexpr int ApproximateDigits = 5;

// Six significant digits and a unit: frequencies, velocities, durations' inverses.
std::string Significant(double Value, const std::string& Unit, int Digits = 6) {
  // 1234567 at six digits becomes 1.23457e+06. Text past 63 bytes would be cut, not overrun.
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.*g %s", Digits, Value, Unit.c_str());
  return Text;
}

// How one form writes the rows' numbers.
struct TNumbers {
  TReadoutForm Form;

  // Shown and Exact share the same rows and differ only in how they write numbers, so row layout
  // asks for Compact() and not for the form.
  bool Compact() const { return Form != TReadoutForm::Copied; }
  std::string Seconds(double Us) const {
    // 250000 µs is "0.250000 s" in the copied form, six decimals reaching down to the microsecond,
    // while the exact form writes the microseconds themselves.
    if (Form == TReadoutForm::Shown) return EngineeringSeconds(Us);
    return Form == TReadoutForm::Exact ? FormatGeneral(Us) + " \u00B5s" : SecondsText(Us, MicrosDecimals) + " s";
  }
  // A figure derived from the log's values; Digits for the copied form.
  std::string Figure(double Value, const std::string& Unit, int Digits = 6) const {
    if (Form == TReadoutForm::Shown) return EngineeringText(Value, Unit);
    return Form == TReadoutForm::Exact ? FormatGeneral(Value) + " " + Unit : Significant(Value, Unit, Digits);
  }
  // Volts as the log writes them, but for the shown form.
  std::string Volts(double Volts) const {
    return Form == TReadoutForm::Shown ? EngineeringText(Volts, "V") : FormatGeneral(Volts) + " V";
  }
  std::string Micros(std::uint32_t Us) const {
    return Form == TReadoutForm::Shown ? EngineeringSeconds(Us) : std::to_string(Us) + " \u00B5s";
  }
  // A quadrature count: the log's integer.
  std::string Count(double Counts) const {
    // The count comes as a double but stands for a whole number; rounding guards against a value
    // just below it, which a cast would cut to one less. Only the shown form names the unit.
    const long Whole = std::lround(Counts);
    return Form == TReadoutForm::Shown ? EngineeringText(static_cast<double>(Whole), "counts") : std::to_string(Whole);
  }
};

// Volts as the log writes them; scaled, six significant digits.
std::string AnalogText(const TNumbers& N, const TAnalogScale& Scale, double Volts) {
  return Scale.Volts() ? N.Volts(Volts) : N.Figure(Scale.Apply(Volts), Scale.Unit);
}

std::string Revolutions(const TNumbers& N, double Rev) { return N.Figure(Rev, "rev"); }

// Quad with its revolutions in brackets, but for the compact forms, which show
// them on a row of their own.
std::string LaneValue(const TNumbers& N, const TLogRecord& R, std::size_t Lane, const TLaneScaling& Scaling) {
  // Lanes 0 and 1 are the A/D lanes, the index into Analog being the lane's own. What is neither
  // A/D nor Quad is a logic level.
  const double V = R.Value(static_cast<TLane>(Lane));
  if (Lane < 2) return AnalogText(N, Scaling.Analog[Lane], V);
  if (Lane != static_cast<std::size_t>(TLane::Quad)) return std::to_string(std::lround(V));
  const std::string Count = N.Count(V);
  const auto Rev = N.Compact() ? std::nullopt : Scaling.Revolutions(V);
  return Rev ? Count + " (" + Revolutions(N, *Rev) + ")" : Count;
}

std::string Micros(const TNumbers& N, const std::optional<std::uint32_t>& Us) { return Us ? N.Micros(*Us) : Dash; }

template <typename T, typename TFormat>
std::string OrDash(const std::optional<T>& Value, TFormat Format) {
  return Value ? Format(*Value) : Dash;
}

std::string ValueAt(const TNumbers& N, const std::optional<TLogRecord>& R, std::size_t Lane,
                    const TLaneScaling& Scaling) {
  return R ? LaneValue(N, *R, Lane, Scaling) : Dash;
}

std::string RevolutionsAt(const TNumbers& N, const std::optional<TLogRecord>& R, const TLaneScaling& Scaling) {
  // The conversion is dereferenced unchecked, so counts per revolution have to be set; AddLaneRows
  // asks for these texts only then.
  return R ? Revolutions(N, *Scaling.Revolutions(R->Quad)) : Dash;
}

std::string VelocityValue(const TNumbers& N, const std::optional<double>& CountsPerSecond,
                          const TLaneScaling& Scaling) {
  if (!CountsPerSecond) return Dash;
  const std::optional<double> RevPerMin = Scaling.RevPerMin(*CountsPerSecond);
  const std::string Counts = N.Figure(*CountsPerSecond, "counts/s");
  return RevPerMin && !N.Compact() ? Counts + " (" + N.Figure(*RevPerMin, "rev/min") + ")" : Counts;
}

std::string RevPerMinValue(const TNumbers& N, const std::optional<double>& CountsPerSecond,
                           const TLaneScaling& Scaling) {
  return CountsPerSecond ? N.Figure(*Scaling.RevPerMin(*CountsPerSecond), "rev/min") : Dash;
}

// Every lane's row at the records At, and the velocity's from Velocity unless
// empty; the compact forms give the revolutions rows of their own.
void AddLaneRows(const TNumbers& N, const TLaneScaling& Scaling,
                 const std::vector<const std::optional<TLogRecord>*>& At,
                 const std::vector<std::optional<double>>& Velocity, std::vector<TReadoutRow>& Rows) {
  const bool RevRows = N.Compact() && Scaling.CountsPerRev > 0;
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) {
    // Rev is filled beside every lane but pushed only after Quad's row, so that the revolutions
    // follow their counts; for other lanes it is dropped. Each entry of At is one column.
    TReadoutRow Row{std::string(LaneNames[Lane]), {}}, Rev{"Quad rev", {}};
    for (const auto* R : At) {
      Row.Values.push_back(ValueAt(N, *R, Lane, Scaling));
      if (RevRows) Rev.Values.push_back(RevolutionsAt(N, *R, Scaling));
    }
    Rows.push_back(Row);
    if (RevRows && Lane == static_cast<std::size_t>(TLane::Quad)) Rows.push_back(Rev);
  }
  // An empty vector means that the caller writes the velocity itself; a velocity that could not be
  // had is an empty optional and still gets its dash.
  if (Velocity.empty()) return;
  TReadoutRow Row{std::string(VelocityLaneName), {}}, Rev{"Velocity rev/min", {}};
  for (const auto& V : Velocity) {
    Row.Values.push_back(VelocityValue(N, V, Scaling));
    if (RevRows) Rev.Values.push_back(RevPerMinValue(N, V, Scaling));
  }
  Rows.push_back(Row);
  if (RevRows) Rows.push_back(Rev);
}

// The burst's and the reference's values side by side, at A and then at B; the
// compact forms keep the velocity in each section.
void AddReferenceValueRows(const TNumbers& N, const TReadout& R, const TLaneScaling& Scaling,
                           std::vector<TReadoutRow>& Rows) {
  const TMeasured& Ref = *R.Reference;
  // The records are held by address and the velocities by value; the addresses stay good because R
  // outlives the call. Both loops below walk the same two sections.
  const auto Sections = {std::tuple("Values at A", "Velocity at A", &R.AtA, &Ref.AtA, R.VelocityAtA, Ref.VelocityAtA),
                         std::tuple("Values at B", "Velocity at B", &R.AtB, &Ref.AtB, R.VelocityAtB, Ref.VelocityAtB)};
  for (const auto& [Name, VelocityName, Burst, Reference, BurstVelocity, ReferenceVelocity] : Sections) {
    Rows.push_back({Name, {"burst", "reference"}});
    AddLaneRows(N, Scaling, {Burst, Reference},
                N.Compact() ? std::vector{BurstVelocity, ReferenceVelocity} : std::vector<std::optional<double>>{},
                Rows);
  }
  // The copied form got no velocity from AddLaneRows, so its rows follow here, one per cursor with
  // burst and reference side by side.
  if (N.Compact()) return;
  for (const auto& [Name, VelocityName, Burst, Reference, BurstVelocity, ReferenceVelocity] : Sections)
    Rows.push_back(
        {VelocityName, {VelocityValue(N, BurstVelocity, Scaling), VelocityValue(N, ReferenceVelocity, Scaling)}});
}

// The time of the line whose values show at a cursor, once it is read; the
// cursor's own time before, or where the log has no line.
std::optional<double> ShownTime(const std::optional<double>& CursorUs, const std::optional<TLogRecord>& Line) {
  // A cursor at 1000.7 whose line is at 998 shows 998, so the time matches the values beside it.
  return CursorUs && Line ? std::optional<double>(Line->TimeUs) : CursorUs;
}

void AddCursorRows(const TNumbers& N, const TReadout& R, const TLaneScaling& Scaling, std::vector<TReadoutRow>& Rows) {
  const auto Seconds = [&N](double Us) { return N.Seconds(Us); };
  const std::optional<double> AUs = ShownTime(R.AUs, R.AtA), BUs = ShownTime(R.BUs, R.AtB);
  Rows.push_back({"Cursors", {}});
  Rows.push_back({"A", {OrDash(AUs, Seconds)}});
  Rows.push_back({"B", {OrDash(BUs, Seconds)}});
  if (AUs && BUs) {
    // Taken from the times shown, so that the rows add up; negative when B lies before A.
    const double Delta = *BUs - *AUs;
    Rows.push_back({"\u0394t (B \u2212 A)", {Seconds(Delta)}});
    // 250000 µs gives 4 Hz. The sign is dropped, and two cursors on the same time get a dash in
    // place of a division by zero.
    Rows.push_back({"1/\u0394t", {Delta != 0 ? N.Figure(1e6 / std::abs(Delta), "Hz") : Dash}});
  }
  // One line read is enough for the section; the other cursor's column then holds dashes.
  if (!R.AtA && !R.AtB) return;
  if (R.Reference) return AddReferenceValueRows(N, R, Scaling, Rows);
  Rows.push_back({"Values", {"at A", "at B"}});
  AddLaneRows(N, Scaling, {&R.AtA, &R.AtB}, {R.VelocityAtA, R.VelocityAtB}, Rows);
}

// Text: AnalogText or the like.
template <typename TText>
TReadoutRow MinMaxRow(const std::string& Name, const TAnalogScale& Scale, double MinVolts, double MaxVolts,
                      TText Text) {
  // A negative gain turns the minimum into the maximum.
  const auto [Min, Max] = Scale.Gain < 0 ? std::pair(MaxVolts, MinVolts) : std::pair(MinVolts, MaxVolts);
  return {Name + " min / max", {Text(Scale, Min), Text(Scale, Max)}};
}

void AddAnalogRows(const TNumbers& N, const TLogSummary& S, const TMeasurements& M, const TLaneScaling& Scaling,
                   std::vector<TReadoutRow>& Rows) {
  for (std::size_t Channel = 0; Channel < 2; ++Channel) {
    const TLaneSummary& L = S.Lanes[Channel];
    const TAnalogScale& Scale = Scaling.Analog[Channel];
    const std::string Name(LaneNames[Channel]);
    const auto Derived = [&](double V) { return N.Figure(V, Scale.Unit); };
    // Spreads take the gain's size alone, for an offset moves both ends alike: 0.2 V to 0.5 V at a
    // gain of -10 is 3 units peak to peak.
    const double Gain = std::abs(Scale.Gain);
    Rows.push_back(MinMaxRow(Name, Scale, L.Min, L.Max,
                             [&N](const TAnalogScale& Scale, double V) { return AnalogText(N, Scale, V); }));
    Rows.push_back({Name + " mean / p-p", {Derived(Scale.Apply(L.Mean)), Derived(Gain * (L.Max - L.Min))}});
    // An offset shifts the RMS by an amount that depends on the mean, so Scale.Rms needs both; the
    // deviation only stretches with the gain.
    Rows.push_back({Name + " RMS / std",
                    {Derived(Scale.Rms(L.Mean, M.Analog[Channel].Rms)), Derived(Gain * M.Analog[Channel].Std)}});
  }
}

void AddQuadRows(const TNumbers& N, const TMeasurements& M, const TLaneScaling& Scaling,
                 std::vector<TReadoutRow>& Rows) {
  const auto Count = [&N](std::int64_t C) { return N.Count(static_cast<double>(C)); };
  Rows.push_back({"Quad start / end", {Count(M.Quad.Start), Count(M.Quad.End)}});
  const auto Velocity = [&N](double V) { return N.Figure(V, "counts/s"); };
  Rows.push_back({"Quad \u0394count / velocity", {Count(M.Quad.Delta), OrDash(M.Quad.Velocity, Velocity)}});
  Rows.push_back(
      {"Quad reversals / peak v", {std::to_string(M.Quad.Reversals), OrDash(M.Quad.PeakVelocity, Velocity)}});
  if (Scaling.CountsPerRev <= 0) return;
  const auto RevPerMin = [&](double V) { return N.Figure(*Scaling.RevPerMin(V), "rev/min"); };
  Rows.push_back(
      {"Quad \u0394rev / velocity",
       {Revolutions(N, *Scaling.Revolutions(static_cast<double>(M.Quad.Delta))), OrDash(M.Quad.Velocity, RevPerMin)}});
  // Splitting "Quad reversals / peak v" yields this same name for counts/s. The compact forms tell
  // the two apart because ShortNames renames this row, looked up by its unsplit name.
  Rows.push_back({"Quad peak v", {OrDash(M.Quad.PeakVelocity, RevPerMin)}});
}

void AddDigitalRows(const TNumbers& N, const TMeasurements& M, std::vector<TReadoutRow>& Rows) {
  for (std::size_t D = 0; D < 4; ++D) {
    const TDigitalFigures& F = M.Digital[D];
    // Relies on the four digital lanes following one another from D0 in TLane, in the order of
    // M.Digital.
    const std::string Name(LaneNames[static_cast<std::size_t>(TLane::D0) + D]);
    Rows.push_back({Name + " rising / falling", {std::to_string(F.Rising), std::to_string(F.Falling)}});
    // Without an edge there is no period and no bounded pulse to report; SideBySide shows dashes
    // where the other log has these rows.
    if (F.Rising + F.Falling == 0) continue;
    Rows.push_back({Name + " freq / duty",
                    {OrDash(F.FrequencyHz, [&N](double V) { return N.Figure(V, "Hz"); }),
                     OrDash(F.Duty, [&N](double V) { return N.Figure(100 * V, "%"); })}});
    Rows.push_back({Name + " high min / max", {Micros(N, F.High.ShortestUs), Micros(N, F.High.LongestUs)}});
    Rows.push_back({Name + " low min / max", {Micros(N, F.Low.ShortestUs), Micros(N, F.Low.LongestUs)}});
  }
}

// The figures of one log's range, without the section's title.
std::vector<TReadoutRow> FigureRows(const TNumbers& N, const TMeasured& Measured, const TLaneScaling& Scaling) {
  // Both have to be filled: AddMeasurementRows takes this function only once AllDone() holds.
  const TLogSummary& S = *Measured.Summary;
  const TMeasurements& M = *Measured.Measurements;
  std::vector<TReadoutRow> Rows{{"Records", {std::to_string(S.Records)}}};
  // An empty range has no first line, extremes or mean, so its count stands alone.
  if (S.Records == 0) return Rows;
  Rows.push_back({"First / last", {N.Seconds(S.FirstUs), N.Seconds(S.LastUs)}});
  Rows.push_back({"Gaps / largest", {std::to_string(S.Gaps), N.Seconds(static_cast<double>(S.LargestGapUs))}});
  Rows.push_back(
      {"Steps back / largest", {std::to_string(S.StepsBack), N.Seconds(static_cast<double>(S.LargestStepBackUs))}});
  Rows.push_back({"A/B changed together", {std::to_string(S.Simultaneous)}});
  AddAnalogRows(N, S, M, Scaling, Rows);
  AddQuadRows(N, M, Scaling, Rows);
  AddDigitalRows(N, M, Rows);
  return Rows;
}

// The compact forms' names where splitting a row's name would not tell its
// quantities apart, or runs long.
const std::map<std::string, std::vector<std::string>, std::less<>> ShortNames = {
    {"Gaps / largest", {"Gaps", "Largest gap"}},
    {"Steps back / largest", {"Steps back", "Largest step back"}},
    {"A/B changed together", {"A/B together"}},
    {"\u2248 A/B changed together", {"\u2248 A/B together"}},
    {"Quad \u0394rev / velocity", {"Quad \u0394rev", "Quad rev/min"}},
    {"Quad peak v", {"Quad peak rev/min"}},
};

// One quantity a row: "A/D 0 min / max" and its two values become "A/D 0 min"
// and "A/D 0 max", "First / last" becomes "First" and "Last"; Short takes the
// names of ShortNames.
std::vector<TReadoutRow> OneQuantityARow(const std::vector<TReadoutRow>& Rows, bool Short) {
  std::vector<TReadoutRow> Split;
  for (const TReadoutRow& Row : Rows) {
    const auto Named = Short ? ShortNames.find(Row.Name) : ShortNames.end();
    // The short names are used only when there is one for each value; otherwise the row goes on to
    // be split by its name.
    if (Named != ShortNames.end() && Named->second.size() == Row.Values.size()) {
      for (std::size_t I = 0; I < Row.Values.size(); ++I) Split.push_back({Named->second[I], {Row.Values[I]}});
      continue;
    }
    // The spaces matter: they keep "A/B" and "A/D 0" whole. A row with other than two values stays
    // as it is.
    const std::size_t Slash = Row.Name.find(" / ");
    if (Slash == std::string::npos || Row.Values.size() != 2) {
      Split.push_back(Row);
      continue;
    }
    const std::string First = Row.Name.substr(0, Slash);
    // The words before the last space are shared by both names: "Quad start / end" has the subject
    // "Quad " and becomes "Quad start" and "Quad end".
    const std::size_t Space = First.rfind(' ');
    const std::string Subject = Space == std::string::npos ? std::string() : First.substr(0, Space + 1);
    std::string Second = Row.Name.substr(Slash + 3);
    // Without a subject the second name begins its row, hence the capital. toupper takes no
    // negative char value, so the char goes in unsigned.
    if (Subject.empty()) Second[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Second[0])));
    Split.push_back({First, {Row.Values[0]}});
    Split.push_back({Subject + Second, {Row.Values[1]}});
  }
  return Split;
}

// The rows of both, one quantity a row, the first's value and then the second's.
// Both hold rows in the same order, some left out (a lane without edges, a range
// without records): the merge keeps that order and shows a dash for the missing.
std::vector<TReadoutRow> SideBySide(const std::vector<TReadoutRow>& FirstRows,
                                    const std::vector<TReadoutRow>& SecondRows, bool Short) {
  const std::vector<TReadoutRow> First = OneQuantityARow(FirstRows, Short), Second = OneQuantityARow(SecondRows, Short);
  const auto ValueOf = [](const TReadoutRow* Row) { return Row ? Row->Values.front() : std::string(Dash); };
  std::vector<TReadoutRow> Rows;
  std::size_t I = 0, J = 0;
  const auto InSecondFromJ = [&](const std::string& Name) {
    return std::any_of(Second.begin() + static_cast<std::ptrdiff_t>(J), Second.end(),
                       [&](const TReadoutRow& Row) { return Row.Name == Name; });
  };
  while (I < First.size() || J < Second.size()) {
    // Say the burst has Records, X, Y and the reference Records, Y. Records pair up; X is not
    // ahead in Second and goes out with a dash; then Y meets Y.
    const bool Both = I < First.size() && J < Second.size() && First[I].Name == Second[J].Name;
    const bool FirstOnly = !Both && I < First.size() && !InSecondFromJ(First[I].Name);
    const TReadoutRow* Left = Both || FirstOnly ? &First[I++] : nullptr;
    const TReadoutRow* Right = !FirstOnly ? &Second[J++] : nullptr;
    Rows.push_back({(Left ? Left : Right)->Name, {ValueOf(Left), ValueOf(Right)}});
  }
  return Rows;
}

// What the overview's buckets that meet the range reached: they may reach past
// it, by less than a bucket at either end. None before the overview has them.
std::vector<TReadoutRow> ApproximateRows(const TNumbers& N, const TMeasured& Measured, const TLaneScaling& Scaling) {
  // No rows at all, not rows of dashes; the title then does not speak of the overview.
  if (!Measured.Approximate || Measured.Approximate->Empty()) return {};
  const TEnvelopeBucket& B = *Measured.Approximate;
  const std::string Near = "\u2248 ";
  // The overview keeps volts as floats: five digits, which also keep the rows as
  // narrow as the readout starts.
  const auto Rough = [&N](const TAnalogScale& Scale, double Volts) {
    return N.Figure(Scale.Apply(Volts), Scale.Unit, ApproximateDigits);
  };
  std::vector<TReadoutRow> Rows{{Near + "Records", {std::to_string(B.Records)}}};
  for (std::size_t Channel = 0; Channel < 2; ++Channel) {
    const TLane Lane = static_cast<TLane>(Channel);
    Rows.push_back(
        MinMaxRow(Near + std::string(LaneNames[Channel]), Scaling.Analog[Channel], B.Min(Lane), B.Max(Lane), Rough));
  }
  Rows.push_back({Near + "Quad min / max", {N.Count(B.QuadMin), N.Count(B.QuadMax)}});
  Rows.push_back({Near + "A/B changed together", {std::to_string(B.Simultaneous)}});
  return Rows;
}

std::string MeasurementTitle(const TNumbers& N, const TReadout& R, bool Approximate) {
  const std::string Title = R.BetweenCursors ? "Between the cursors" : "Visible range";
  if (R.AllDone()) return Title;
  if (N.Compact()) return Title + " (measuring\u2026)";
  return Title + (Approximate ? " (measuring\u2026; \u2248 from the overview)" : " (measuring\u2026)");
}

void AddMeasurementRows(const TNumbers& N, const TReadout& R, const TLaneScaling& Scaling,
                        std::vector<TReadoutRow>& Rows) {
  // Chosen once for both logs, so that exact figures never stand beside approximate ones.
  const auto Figures = R.AllDone() ? FigureRows : ApproximateRows;
  std::vector<TReadoutRow> Shown = Figures(N, R, Scaling);
  // Two logs need the value columns for themselves, so their rows are split in every form. Alone,
  // the copied form keeps its pairs.
  if (R.Reference)
    Shown = SideBySide(Shown, Figures(N, *R.Reference, Scaling), N.Compact());
  else if (N.Compact())
    Shown = OneQuantityARow(Shown, true);
  // Comes after the rows are built, as the title depends on whether there are any.
  Rows.push_back({MeasurementTitle(N, R, !Shown.empty()), {}});
  if (R.Reference && !Shown.empty()) Rows.push_back({"", {"burst", "reference"}});
  Rows.insert(Rows.end(), Shown.begin(), Shown.end());
}

std::string CsvField(const std::string& Text) {
  // Only a comma or a quote calls for quoting; inside, each quote is doubled, so a"b becomes
  // "a""b".
  if (Text.find_first_of(",\"") == std::string::npos) return Text;
  std::string Quoted = "\"";
  for (const char C : Text) Quoted += C == '"' ? std::string("\"\"") : std::string(1, C);
  return Quoted + '"';
}

std::string RecordJson(const std::optional<TLogRecord>& R) {
  if (!R) return "null";
  std::string Out = "{\"time_us\":" + std::to_string(R->TimeUs);
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
    Out += ",\"" + std::string(LaneNames[Lane]) + "\":" + JsonNumber(R->Value(static_cast<TLane>(Lane)));
  return Out + '}';
}

std::string OptionalNumber(const std::optional<double>& V) { return V ? JsonNumber(*V) : "null"; }

// UTF-8 texts: widths counted in code points.
std::size_t Width(const std::string& S) {
  // Bytes of the form 10xxxxxx continue a character and are skipped: "µs" has three bytes and
  // width 2.
  return static_cast<std::size_t>(std::count_if(S.begin(), S.end(), [](char C) { return (C & 0xC0) != 0x80; }));
}

// The widths of the names and of each column of values, in code points.
struct TColumns {
  std::size_t NameWidth = 0;
  std::vector<std::size_t> ValueWidths;
};

TColumns ColumnsOf(const std::vector<TReadoutRow>& Rows) {
  TColumns C;
  // Titles are passed over, so a long one does not push the values to the right.
  for (const TReadoutRow& Row : Rows)
    if (!Row.Values.empty()) {
      C.NameWidth = std::max(C.NameWidth, Width(Row.Name));
      C.ValueWidths.resize(std::max(C.ValueWidths.size(), Row.Values.size()));
      for (std::size_t I = 0; I < Row.Values.size(); ++I)
        C.ValueWidths[I] = std::max(C.ValueWidths[I], Width(Row.Values[I]));
    }
  return C;
}
}  // namespace

std::vector<TReadoutRow> ReadoutRows(const TReadout& Readout, const TLaneScaling& Scaling, TReadoutForm Form) {
  const TNumbers Numbers{Form};
  std::vector<TReadoutRow> Rows;
  AddCursorRows(Numbers, Readout, Scaling, Rows);
  AddMeasurementRows(Numbers, Readout, Scaling, Rows);
  return Rows;
}

std::string ReadoutText(const std::vector<TReadoutRow>& Rows) {
  const TColumns C = ColumnsOf(Rows);
  std::string Text;
  for (const TReadoutRow& Row : Rows) {
    if (Row.Values.empty()) {
      // An empty line parts a title from the row above, but none comes before the first;
      // ReadoutCellAt counts the lines by the same rule.
      Text += (Text.empty() ? "" : "\n") + Row.Name + '\n';
      continue;
    }
    // NameWidth covers every row with values, so the subtraction cannot wrap around. A name of 5
    // in a column of 9 gets 6 spaces.
    std::string Line = Row.Name + std::string(C.NameWidth + 2 - Width(Row.Name), ' ');
    for (std::size_t I = 0; I < Row.Values.size(); ++I) {
      Line += Row.Values[I];
      if (I + 1 < Row.Values.size()) Line += std::string(C.ValueWidths[I] + 2 - Width(Row.Values[I]), ' ');
    }
    Text += Line + '\n';
  }
  return Text;
}

std::optional<TReadoutCell> ReadoutCellAt(const std::vector<TReadoutRow>& Rows, std::size_t Line, std::size_t Column) {
  const TColumns C = ColumnsOf(Rows);
  std::size_t At = 0;  // the line of the row
  for (std::size_t Row = 0; Row < Rows.size(); ++Row, ++At) {
    const std::vector<std::string>& Values = Rows[Row].Values;
    if (Values.empty() && Row > 0) ++At;  // the empty line before a title
    if (At < Line) continue;
    if (At > Line) return std::nullopt;
    // Must follow the padding of ReadoutText: with names of 9 and first values of 5, the values
    // start at 11 and 18. A column in the padding hits none.
    std::size_t Start = C.NameWidth + 2;
    for (std::size_t I = 0; I < Values.size(); Start += C.ValueWidths[I++] + 2)
      if (Column >= Start && Column < Start + Width(Values[I])) return TReadoutCell{Row, I};
    return std::nullopt;
  }
  return std::nullopt;
}

std::string ReadoutCsv(const std::vector<TReadoutRow>& Rows) {
  std::string Csv;
  for (const TReadoutRow& Row : Rows) {
    Csv += CsvField(Row.Name);
    for (const std::string& V : Row.Values) Csv += ',' + CsvField(V);
    Csv += "\r\n";
  }
  return Csv;
}

std::string ReadoutJson(const TReadout& R) {
  // Written once for both logs: the burst's keys lie at the top level, the reference's in an
  // object of their own. The summary is null until Done() holds, since both optionals are
  // dereferenced for it.
  const auto Log = [](const TMeasured& M) {
    return "\"at_a\":" + RecordJson(M.AtA) + ",\"at_b\":" + RecordJson(M.AtB) +
           ",\"velocity_at_a\":" + OptionalNumber(M.VelocityAtA) +
           ",\"velocity_at_b\":" + OptionalNumber(M.VelocityAtB) +
           ",\"summary\":" + (M.Done() ? SummaryJson(*M.Summary, *M.Measurements) : "null");
  };
  // Times are in microseconds and unformatted, and to_us is the range's last microsecond, itself
  // included.
  return "{\"a_us\":" + OptionalNumber(R.AUs) + ",\"b_us\":" + OptionalNumber(R.BUs) +
         ",\"from_us\":" + std::to_string(R.Range.FirstUs) + ",\"to_us\":" + std::to_string(R.Range.LastUs) + ',' +
         Log(R) + ",\"reference\":" + (R.Reference ? '{' + Log(*R.Reference) + '}' : std::string("null")) + '}';
}
