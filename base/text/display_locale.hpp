#pragma once

#include "base/env/environment.hpp"
#include "base/text/locale.hpp"

namespace tandro::text {

/// The locale the program's own texts are formatted in (money, numbers, dates, times): the user's, except
/// that the C and POSIX locales, or none, give "en_US", which groups digits and writes "CA$1,842.50" and
/// "9:56 AM" where the fixed Locale::posix() writes "CA$ 1842.50" and "09:56".
Locale displayLocale(const Environment& env);
/// displayLocale() of this process, read once, so that every screen and model formats alike.
const Locale& displayLocale();

} // namespace tandro::text
