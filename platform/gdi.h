// GDI on Linux: device contexts, bitmaps, pens, brushes, regions, fonts and
// the raster operations the framework draws with, emulated on cairo.
//
// A device context draws into a cairo image surface: a memory DC into the
// bitmap selected into it (a DIB section's pixels are the surface's pixels,
// so what GDI draws is in the bits at once), the screen DC into the screen's
// surface, a window DC into the surface the window manager gives it. The
// pixel grid is GDI's: a filled rectangle covers left..right - 1 and
// top..bottom - 1, a line leaves out its last point, and nothing is
// antialiased unless a font asks for it. Pixel parity with Windows is not a
// goal; what the framework relies on is pinned by the tests.
//
// Decisions of this layer (see platform/README.md, "GDI"):
// - The display has 32 bits per pixel, 96 dots per inch and, until the
//   window manager says otherwise, 1920 x 1080 pixels. Memory DCs report the
//   display's capabilities.
// - Device-dependent bitmaps are 32-bit (CreateCompatibleBitmap never makes
//   a monochrome bitmap except for a zero size, as Windows does); 1-bit
//   bitmaps made by CreateBitmap are monochrome.
// - 32-bit pixels are stored as cairo's premultiplied ARGB, which is the
//   byte order of a 32-bit DIB (blue, green, red, alpha) and the form
//   AlphaBlend expects. What GDI draws is opaque (alpha 255).
// - Raster operations act on the colour bits; their result is opaque.
// - An object that is deleted while selected into a DC (or saved by SaveDC)
//   stays usable by that DC until it is deselected; its handle is dead for
//   everybody at once.
#pragma once

#include <vector>

#include "platform/windows_types.h"

#define TW_DECLARE_GDI_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  typedef name##__* name

TW_DECLARE_GDI_HANDLE(HDC);
TW_DECLARE_GDI_HANDLE(HBITMAP);
TW_DECLARE_GDI_HANDLE(HBRUSH);
TW_DECLARE_GDI_HANDLE(HPEN);
TW_DECLARE_GDI_HANDLE(HRGN);
TW_DECLARE_GDI_HANDLE(HFONT);
TW_DECLARE_GDI_HANDLE(HPALETTE);
#undef TW_DECLARE_GDI_HANDLE

typedef void* HGDIOBJ;
typedef DWORD COLORREF;
typedef short SHORT;
typedef unsigned short USHORT;

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

#define RGB(r, g, b) \
  (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// ---- Object types (GetObjectType, GetCurrentObject) ----
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// ---- Stock objects ----
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// ---- Raster operations ----
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// ---- Pens ----
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// ---- Brushes ----
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// ---- Regions ----
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define ALTERNATE 1
#define WINDING 2

// ---- Mapping modes ----
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// ---- Text and background ----
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// ---- Device capabilities ----
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SHADEBLENDCAPS 120

#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000
#define RC_DI_BITMAP 0x0080
#define SB_PIXEL_ALPHA 0x00000002
#define SB_CONST_ALPHA 0x00000001

// ---- Bitmaps ----
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define IMAGE_BITMAP 0
#define LR_COPYDELETEORG 0x00000008
#define LR_CREATEDIBSECTION 0x00002000

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12, "BITMAPCOREHEADER is 12 bytes");

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};

// ---- Fonts ----
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2

#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes");

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[64];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
};

// The font type tells TRUETYPE_FONTTYPE (a scalable outline font),
// RASTER_FONTTYPE (a bitmap font) or DEVICE_FONTTYPE (never here). The
// LOGFONTA is an ENUMLOGFONTEXA for EnumFontFamiliesExA.
typedef int (*FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD font_type, LPARAM data);

// ---- Device contexts ----
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// The screen DC for a null window; a window's DC through the window
// manager's provider (gdi_window_dc_provider_set). ReleaseDC gives 1 when it
// released the DC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// For a region: the clip region becomes a copy; the result is the region
// type.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// 1 with the clip region copied into region, 0 when the DC has none, -1 on
// an error.
int GetClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, RECT* rect);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

int GetMapMode(HDC dc);
int SetMapMode(HDC dc, int mode);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetWindowExtEx(HDC dc, SIZE* size);
BOOL GetViewportExtEx(HDC dc, SIZE* size);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* point);
BOOL GetViewportOrgEx(HDC dc, POINT* point);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL SetTextJustification(HDC dc, int extra, int count);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

// ---- Drawing ----
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL FillPath(HDC dc);

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, int width1, int height1,
                DWORD rop);
// The source origin of a bottom-up DIB is its lower-left corner, as on
// Windows. Returns the number of scan lines drawn, 0 or GDI_ERROR on a
// failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int x1, int y1, int width1, int height1,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Per-pixel alpha (AC_SRC_ALPHA) treats the source as premultiplied.
BOOL GdiAlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, int width1,
                   int height1, BLENDFUNCTION blend);
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, int width1,
                int height1, BLENDFUNCTION blend);
BOOL GdiFlush();

// ---- Objects ----
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
DWORD GetObjectType(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, void* buffer);
int GetObjectW(HGDIOBJ object, int size, void* buffer);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
// A cosmetic pen is 1 pixel wide whatever the mapping; a geometric one is
// width logical units wide. User styles give on, off, on, ... lengths in
// pixels (cosmetic) or logical units (geometric); all zero is
// ERROR_INVALID_PARAMETER.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// The pattern is a packed DIB (header, colours, pixels).
HBRUSH CreateDIBPatternBrushPt(const void* packed_dib, UINT usage);
HBRUSH CreatePatternBrush(HBITMAP bitmap);

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Elliptic and rounded regions cover left..right - 2 and top..bottom - 2,
// one pixel less on the right and at the bottom than a rectangle region.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN region, RECT* rect);
// The region's rectangles (ours, not a Windows call): left to right and top
// to bottom, none for an empty region or a handle that is no region.
std::vector<RECT> gdi_region_rects(HRGN region);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);

// ---- Fonts and text ----
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, const char* face);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, const WCHAR* face);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// 8-bit texts are code page 1252.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length);
// (Repeating a typedef of the same type is allowed, should windows_types.h
// gain these.)
typedef int INT;
typedef unsigned short USHORT;

// Options of ExtTextOut.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// ExtTextOut: the text at a point with the options; with ETO_OPAQUE the
// rectangle is filled with the background colour first, with ETO_CLIPPED the
// text is cut to it. advances (logical units, one per character, or per
// UTF-16 unit in the W form) place each character after the one before;
// null: the font's own advances. While a path is recorded (BeginPath) the
// glyph outlines join the path and nothing is drawn.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* advances);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances);

// The widths of a character: A (left bearing), B (inked width), C (right
// bearing); A + B + C is the advance.
struct ABC {
  int abcA;
  UINT abcB;
  int abcC;
};
// Characters first..last (code page 1252 in the A form, UTF-16 units in the
// W form) of the DC's font, in logical units.
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* widths);
BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths);
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths);
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);

struct KERNINGPAIR {
  WORD wFirst;
  WORD wSecond;
  int iKernAmount;
};
// The kerning pairs of the DC's font (from the font's kern table, through
// FreeType) among the characters of code page 1252, in logical units: with
// no buffer the number of pairs, else the number copied (at most count).
DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs);

struct WCRANGE {
  WCHAR wcLow;
  USHORT cGlyphs;
};
struct GLYPHSET {
  DWORD cbThis;
  DWORD flAccel;
  DWORD cGlyphsSupported;
  DWORD cRanges;
  WCRANGE ranges[1];
};
// The UTF-16 characters the DC's font has glyphs for, as ranges of
// consecutive characters (the font's character map). With no buffer the
// size the GLYPHSET needs; else the size written; 0 on failure.
DWORD GetFontUnicodeRanges(HDC dc, GLYPHSET* set);

// Not a Windows call: the family fontconfig matched for the DC's font (after
// our aliases: "Arial" is "Liberation Sans" here), in UTF-8. False without a
// DC or font.
BOOL gdi_font_family_get(HDC dc, char* out, int size);

// Families of the fonts fontconfig knows; a face in the LOGFONTA (compared
// without regard to case) limits them to that family. Returns the
// callback's last answer; enumeration stops when it answers 0.
int EnumFontFamiliesExA(HDC dc, const LOGFONTA* font, FONTENUMPROCA callback, LPARAM data, DWORD flags);
int EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA callback, LPARAM data);

// Font smoothing as the user's fontconfig settings give it (what Windows
// answers through SPI_GETFONTSMOOTHING and SPI_GETFONTSMOOTHINGTYPE):
// enabled, and type 1 standard or 2 subpixel ("ClearType").
#define FE_FONTSMOOTHINGSTANDARD 0x0001
#define FE_FONTSMOOTHINGCLEARTYPE 0x0002
void gdi_font_smoothing_get(BOOL* enabled, UINT* type);

// ---- More drawing ----
// SetPixel without the colour answer.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
// The elliptic arc in the bounding box (right and bottom excluded) from the
// radial through (x1, y1) counter-clockwise to the radial through (x2, y2);
// equal radials draw the whole outline.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

// ---- Gradient fills (msimg32's GradientFill, drawn with cairo gradients) ----
typedef USHORT COLOR16;

struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;  // channel value x 256
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};

struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};

struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};

#define GRADIENT_FILL_RECT_H 0x00
#define GRADIENT_FILL_RECT_V 0x01
#define GRADIENT_FILL_TRIANGLE 0x02

// Rectangles run from their upper-left vertex's colour to their lower-right
// one's, across x (RECT_H) or down (RECT_V), right and bottom excluded;
// triangles shade their three vertex colours smoothly.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertex_count, const void* mesh, ULONG mesh_count,
                  ULONG mode);

// ---- GDI+ flat API: the anti-aliased outlines the framework draws ----
// A Graphics over a device context draws in its logical coordinates with
// cairo's antialiasing when the smoothing mode asks for it; pens and
// brushes take 0xAARRGGBB colours. Only what the framework calls is here.
typedef int GpStatus;
#define GP_OK 0
#define GP_GENERIC_ERROR 1
#define GP_INVALID_PARAMETER 2
#define GP_WIN32_ERROR 7
#define GP_GDIPLUS_NOT_INITIALIZED 18

typedef uint32_t ARGB;
#define GP_SMOOTHING_MODE_ANTIALIAS 4
#define GP_UNIT_WORLD 0

struct GpGraphics;
struct GpPen;
struct GpBrush;

struct GpPoint {
  int X;
  int Y;
};

// A token other than 0 while started.
GpStatus GdiplusStartup(ULONG_PTR* token, const void* input, void* output);
void GdiplusShutdown(ULONG_PTR token);
void* GdipAlloc(size_t size);
void GdipFree(void* memory);
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int mode);
GpStatus GdipCreatePen1(ARGB color, float width, int unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipCreateSolidFill(ARGB color, GpBrush** brush);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2);
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
// Cubic Beziers: a start point, then three points per segment.
GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height);

// ---- Printing ----
// A printer device context here prints to a PDF file: its pages are drawn
// into a page-sized 32-bit bitmap at the printer's resolution, and each
// ended page goes into the PDF as that image with the page's text laid
// over it as real text (so that the PDF can be searched and read back).
// The PDF is written when the document ends; a printer DC made with a
// printer name then hands the file to CUPS ("lp -d name") and deletes it.
struct DOCINFOW {
  int cbSize;
  const WCHAR* lpszDocName;
  const WCHAR* lpszOutput;  // a PDF path in place of the DC's own
  const WCHAR* lpszDatatype;
  DWORD fwType;
};

#define SP_ERROR (-1)

// Page size in inches, resolution in dots per inch, and the unprintable
// border on every side in inches. pdf_path may be empty only with a
// printer name (a temporary file is used). Null on bad arguments.
HDC pdf_printer_dc_create(const char* pdf_path, const char* printer, double width_inches, double height_inches,
                          int dpi, double border_inches);
// The path the document is written to (empty for another DC).
const char* pdf_printer_dc_path(HDC dc);
int StartDocW(HDC dc, const DOCINFOW* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
