// The program's brand provider: the core kit finds it through this hook on its first read of the brand.
#include "TandroApp/kit/tandro_brand.hpp"

TANDRO_KIT_BRAND_PROVIDER(tandro::TandroBrand)
