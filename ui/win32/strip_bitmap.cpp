// SPDX-License-Identifier: Apache-2.0
// Decoding through WIC: a decoder for the file or memory, its first frame
// converted to 24-bit BGR, copied into a DIB section. WIC needs COM on the
// calling thread; a host's thread may have it already, in either apartment
// model, so COM is entered for the call and left only if this call entered it.
#include "ui/win32/strip_bitmap.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "platform/windows/wide_text.h"

namespace ui {

namespace {

// Strips larger than this are not decoded: no picture of ours comes near.
constexpr std::uint64_t kMostBytes = 64ull << 20;

// Holds one reference of a COM interface.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  Interface** out() { return &pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// Decodes the first frame of the image that `makeDecoder` opens with the
// factory it is given.
template <typename MakeDecoder>
StripBitmap Decode(MakeDecoder makeDecoder) {
  const ComScope com;
  StripBitmap decoded;
  {
    ComRef<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()))))
      return {};
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    if (!makeDecoder(factory.get(), decoder.out()) || FAILED(decoder->GetFrame(0, frame.out())) ||
        FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
      return {};
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return {};
    const std::uint64_t stride = (std::uint64_t{width} * 3 + 3) & ~std::uint64_t{3};
    if (stride * height > kMostBytes || width > std::numeric_limits<LONG>::max() ||
        height > std::numeric_limits<LONG>::max())
      return {};
    const SIZE size{static_cast<LONG>(width), static_cast<LONG>(height)};
    void* bits = nullptr;
    HBITMAP bitmap = NewBitmap(size, &bits);  // top-down, as WIC copies rows
    if (!bitmap) return {};
    decoded = StripBitmap(bitmap, size);
    if (FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(stride * height),
                                     static_cast<BYTE*>(bits))))
      return {};
    GdiFlush();
  }
  return decoded;
}

}  // namespace

HBITMAP NewBitmap(SIZE size, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* first = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &first, nullptr, 0);
  if (bits) *bits = first;
  return bitmap;
}

StripBitmap::~StripBitmap() {
  if (bitmap_) DeleteObject(bitmap_);
}

StripBitmap::StripBitmap(StripBitmap&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), size_(other.size_) {}

StripBitmap& StripBitmap::operator=(StripBitmap&& other) noexcept {
  if (this != &other) {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    size_ = other.size_;
  }
  return *this;
}

StripBitmap DecodeStripFile(const std::string& path) {
  const std::wstring widePath = platform::ToWide(path);
  return Decode([&](IWICImagingFactory* factory, IWICBitmapDecoder** decoder) {
    return SUCCEEDED(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                        WICDecodeMetadataCacheOnDemand, decoder));
  });
}

StripBitmap DecodeStripBytes(std::span<const unsigned char> bytes) {
  if (bytes.empty() || bytes.size() > kMostBytes) return {};
  return Decode([&](IWICImagingFactory* factory, IWICBitmapDecoder** decoder) {
    ComRef<IWICStream> stream;
    return SUCCEEDED(factory->CreateStream(stream.out())) &&
           SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) &&
           SUCCEEDED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder));
  });
}

}  // namespace ui
