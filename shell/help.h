#pragma once
// The help file.

namespace shell {

inline constexpr char kHtmlHelpFile[] = "Corvane Duel.chm";

// Whether the program folder holds the compiled help file; sets HtmlHelpAvailable.
void CheckCanDoHTMLHelp();

} // namespace shell
