#pragma once
// The Help menu's documents and outside resources.
#include <QString>

namespace commands {

void clickmenuHelpContents();
void ClickmenuHelpTopics();
void ClickMenuUserGuide();
void ClickmenuReadMe();      // the revision history
void ClickmenuReadPells();   // the read-me text
void ClickmenuHomePage();
void clickmenuemailPellmoor();
QString HomePageAddress();

} // namespace commands
