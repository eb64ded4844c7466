// The dialog-layout language: a form described as text. A layout is a
// sequence of statements separated by ";", each a control type with an
// optional brace list of properties, or a quoted text alone (a text label):
//
//   'Enter the new size:';text { text='Width:'; right; widthgroup=1 };
//   edit { samerow; focus; limit=5 };button { text='OK'; default; icon=-1 }
//
// Type names begin with a letter or "_" and go on with letters, digits, "_"
// and "-"; property names the same without "-". A value is a number
// (optional sign, digits, optional "." and digits) or a text in tick marks
// ('It''s': a doubled tick stands for one); a property without "=" has the
// empty value. White space separates tokens; there are no comments. Type
// keywords compare with case, storage words without.
//
// FormBuilder::layout_parse reads the text and builds each control through
// the builder's factories as soon as its statement is read, so the controls
// stand in the form in the order of the text. Reading stops at the first
// error: the controls built before it stay (and containers opened before it
// stay open). The text read from a file is bounded: at most
// kLayoutTextLimit characters, kLayoutControlLimit controls and
// kLayoutNestingLimit open containers.
#pragma once

#include <cstdint>

// Bounds on what one layout text may ask for.
constexpr int32_t kLayoutTextLimit = 1 << 20;
constexpr int32_t kLayoutControlLimit = 10000;
constexpr int32_t kLayoutNestingLimit = 64;

// The error texts, as the report's first line shows them.
inline constexpr char kLayoutErrorConversion[] = "String conversion failed internally.";
inline constexpr char kLayoutErrorTypeExpected[] = "Control type name expected";
inline constexpr char kLayoutErrorBraceOrSemicolon[] = "'{' or ';' expected after control type name.";
inline constexpr char kLayoutErrorPropertyExpected[] = "Property name expected";
inline constexpr char kLayoutErrorValueExpected[] = "Expected a property value inside tick marks.";
inline constexpr char kLayoutErrorSemicolonOrBrace[] = "Expected a semi-colon or closing brace.";
inline constexpr char kLayoutErrorSemicolon[] = "Expected a semi-colon.";
inline constexpr char kLayoutErrorInvalidType[] = "Invalid type: ";
inline constexpr char kLayoutErrorTooLong[] = "The layout text is too long.";
inline constexpr char kLayoutErrorTooManyControls[] = "The layout holds too many controls.";
inline constexpr char kLayoutErrorTooDeep[] = "The layout nests its containers too deeply.";
// What marks the error position inside the report.
inline constexpr char16_t kLayoutErrorMarker[] = u" <!ERROR!> ";
