#pragma once
// Expansion of tool command templates.
//
// A template is a program followed by parameters that start at its first
// "%"; placeholders name the project's files. ExtendString gives the
// program and the parameter text with every inserted value in double
// quotes; ExtendFName expands the error file name template.
//
// The parameter text keeps inserted values apart from the template's own
// text (TParamText), so that the argument list handed to the operating
// system takes each value exactly as it is: a file name holding blanks,
// quotes or backslashes can never split into extra arguments or swallow
// its neighbours.
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct tProjRec;

// The values behind the placeholders.
struct TExpandValues {
  std::string ProjectFile;  // full path ("%Proj"; its folder is "%Mp")
  std::string MainFile;     // full path; empty when the project has none
  std::string WorkFile;     // file of the active editor tab, or empty
};
// Values of a slot: its project file, main file and active tab's file.
TExpandValues ExpandValuesOf(const tProjRec& slot);

// Parameters: template text interleaved with inserted values.
class TParamText {
 public:
  struct Part {
    std::string text;
    bool value = false;  // an inserted value (shown in double quotes)
    bool operator==(const Part&) const = default;
  };

  TParamText() = default;
  // Plain template text.
  explicit TParamText(std::string_view text) { AddText(text); }

  void AddText(std::string_view text);
  void AddValue(std::string_view value);
  void Clear() { m_parts.clear(); }
  bool Empty() const;

  // The text as the tools' command line shows it: values in double quotes.
  std::string Text() const;
  size_t Length() const { return Text().size(); }
  // Arguments: the template text split by the Windows rules, every value
  // taken verbatim into the argument it stands in.
  std::vector<std::string> Args() const;
  // Lower-cases the template text; values too when `values` is set.
  void LowerCase(bool values);

  const std::vector<Part>& Parts() const { return m_parts; }
  bool operator==(const TParamText&) const = default;

 private:
  std::vector<Part> m_parts;
};

// Longest parameter part of a template; the rest is cut before expansion.
constexpr size_t MaxParamLength = 255;

// Splits and expands a command template. Without a main file nothing is
// changed: program and params keep what they held.
void ExtendString(std::string_view tmpl, const TExpandValues& values, std::string& program, TParamText& params);

// Expands an error file name template: no "%Proj", values without quotes,
// the first occurrence of each placeholder only. Needs no main file.
std::string ExtendFName(std::string_view tmpl, const TExpandValues& values);

}  // namespace vesk
