// The pictures the window is made of, as the module holds them, and the reader of the Windows
// bitmap format they are stored in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ParamDef.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/DibDecoder.h"

namespace {

struct Picture {
    int id;
    int width;
    int height;
};

// Every picture the window draws, at its size: knob strips of 32-pixel frames, switch strips,
// buttons with their off and on images, slider handles, the voice lamp's three states and the
// background.
const Picture kPictures[] = {
    {227, 720, 344}, {224, 32, 3200}, {239, 32, 3232}, {240, 32, 1568}, {242, 32, 416},
    {232, 32, 160},  {234, 32, 192},  {248, 32, 72},   {229, 16, 32},   {244, 32, 16},
    {245, 32, 16},   {246, 32, 16},   {247, 64, 16},   {249, 16, 16},   {230, 16, 16},
    {202, 16, 8},    {241, 32, 288},  {250, 64, 24},
};

TEST(Bitmaps, EveryPictureIsThereAtItsSize) {
    for (const Picture& p : kPictures) {
        auto* bitmap = new CBitmap(p.id);
        EXPECT_EQ(bitmap->getWidth(), p.width) << p.id;
        EXPECT_EQ(bitmap->getHeight(), p.height) << p.id;
        bitmap->forget();
    }
}

// What the table alone cannot show: every knob's and switch's strip is drawn for it, as wide as
// the control and a whole number of frames of the row's frame height, a frame for each step.
TEST(Bitmaps, EveryStripHoldsWholeFramesOfItsRow) {
    for (const ParamDef& row : kParamTable) {
        const bool knob = row.controlType >= 5 && row.controlType <= 7;
        const bool switches = row.controlType == 11 || row.controlType == 12;
        if (!knob && !switches) continue;
        auto* strip = new CBitmap(row.bitmapId);
        EXPECT_EQ(strip->getWidth(), row.width) << row.name;
        ASSERT_GT(row.frameHeight, 0) << row.name;
        EXPECT_GT(strip->getHeight(), 0) << row.name;
        EXPECT_EQ(strip->getHeight() % row.frameHeight, 0) << row.name;
        EXPECT_GE(strip->getHeight() / row.frameHeight, row.steps) << row.name;
        strip->forget();
    }
}

TEST(Bitmaps, KnobFramesLeaveTheirCornersToTheBackground) {
    for (int id : {224, 239, 240, 242}) {
        auto* strip = new CBitmap(id);
        for (int frame = 0; frame < strip->getHeight() / 32; ++frame)
            ASSERT_EQ(strip->pixels()[frame * 32 * 32] & 0xFFFFFF, 0xFFFFFFu)
                << id << " frame " << frame;
        strip->forget();
    }
}

TEST(Bitmaps, AMissingPictureIsEmptyAndDrawsNothing) {
    auto* missing = new CBitmap(9999);
    EXPECT_FALSE(missing->isLoaded());
    CDrawContext context(4, 4);
    missing->draw(context, {0, 0, 4, 4});
    EXPECT_EQ(context.pixel(1, 1), 0xFF000000u);
    missing->forget();
}

// A bitmap file of 24 or 32 bits per pixel, rows bottom-up unless the height is negative.
std::vector<unsigned char> bitmapFile(int width, int height, int bits,
                                      const std::vector<unsigned char>& rows, bool fileHeader) {
    std::vector<unsigned char> bytes;
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    const auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    if (fileHeader) {
        bytes.push_back('B');
        bytes.push_back('M');
        put32(static_cast<std::uint32_t>(54 + rows.size()));
        put32(0);
        put32(54);
    }
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(static_cast<std::uint16_t>(bits));
    for (int i = 0; i < 6; ++i) put32(0);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

TEST(DibDecoder, ReadsPaddedBottomUpRowsAndTopDownRows) {
    // 24 bits, 1 x 2: the bottom row (blue) first, each row padded to four bytes.
    const std::vector<unsigned char> bottomUp = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
    for (bool fileHeader : {true, false}) {
        DecodedPicture picture;
        const auto bytes = bitmapFile(1, 2, 24, bottomUp, fileHeader);
        ASSERT_TRUE(decodeDib(bytes.data(), bytes.size(), picture));
        EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
    }
    // 32 bits, 2 x 1 with a negative height: the alpha byte is kept as it is.
    DecodedPicture picture;
    const auto bytes = bitmapFile(2, -1, 32, {1, 2, 3, 4, 5, 6, 7, 8}, true);
    ASSERT_TRUE(decodeDib(bytes.data(), bytes.size(), picture));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0x04030201u, 0x08070605u}));
}

TEST(DibDecoder, RefusesWhatItCannotRead) {
    const auto good = bitmapFile(2, 2, 24, std::vector<unsigned char>(16, 0x80), true);
    std::vector<std::vector<unsigned char>> bad = {
        {},
        std::vector<unsigned char>(good.begin(), good.end() - 1),  // the last row cut short
        bitmapFile(2, 2, 8, std::vector<unsigned char>(8, 0), true),
        bitmapFile(0, 2, 24, {}, true),
        bitmapFile(2, -2147483647 - 1, 24, std::vector<unsigned char>(16, 0), true),
        bitmapFile(100000, 1, 32, {}, true),
    };
    auto compressed = good;
    compressed[14 + 16] = 1;  // run-length coded
    bad.push_back(compressed);
    auto pastTheEnd = good;
    pastTheEnd[10] = 0xFF;  // pixels said to start beyond the file
    bad.push_back(pastTheEnd);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        DecodedPicture picture;
        EXPECT_FALSE(decodeDib(bad[i].data(), bad[i].size(), picture)) << i;
        EXPECT_TRUE(picture.pixels.empty());
    }
}

}  // namespace
