#pragma once
// The support e-mail window, for App.EmailerPurpose with App.EmailAttachment.

namespace shell {

void ShowEmailer();

} // namespace shell
