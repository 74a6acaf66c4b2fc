/*
 * Applies TANDRO_JSON_CODEC to the test types in a source file of its own, which includes
 * base/json/codec.hpp so that the codec test can do with test_types.hpp.
 */
#include "tests/base/json/test_types.hpp"

#include "base/json/codec.hpp"

// The two Space variants are listed besides Space itself because the codec test converts between
// them directly.
TANDRO_JSON_CODEC(tandro::json::test::Member)
TANDRO_JSON_CODEC(tandro::json::test::Role)
TANDRO_JSON_CODEC(tandro::json::test::Empty)
TANDRO_JSON_CODEC(tandro::json::test::Numbers)
TANDRO_JSON_CODEC(tandro::json::test::FreeForm)
TANDRO_JSON_CODEC(tandro::json::test::Card)
TANDRO_JSON_CODEC(tandro::json::test::Message)
TANDRO_JSON_CODEC(tandro::json::test::Space)
TANDRO_JSON_CODEC(tandro::json::test::Recipient)
TANDRO_JSON_CODEC(tandro::json::test::Query)
TANDRO_JSON_CODEC(tandro::json::test::Short)
TANDRO_JSON_CODEC(tandro::json::test::Long)
TANDRO_JSON_CODEC(std::vector<tandro::json::test::Member>)
TANDRO_JSON_CODEC(tandro::json::test::space::Variant1)
TANDRO_JSON_CODEC(tandro::json::test::space::Variant2)
