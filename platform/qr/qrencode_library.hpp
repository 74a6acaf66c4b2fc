#pragma once
// Included last, after qrencode.h: the encoder is opened the first time a QR code is drawn, not at start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(qrencodeLibrary, TANDRO_QRENCODE_LIBRARY)

#define QRcode_encodeData TANDRO_LAZY(qrencodeLibrary, QRcode_encodeData)
#define QRcode_free TANDRO_LAZY(qrencodeLibrary, QRcode_free)
