#pragma once

// The orientation of a photo as its EXIF data records it. 0 means the photo records none;
// values outside 0..8 can arrive from a damaged file and are kept as they are.
enum class ExifOrientation : int {
    ORIENTATION_UNDEFINED = 0,
    ORIENTATION_NORMAL = 1,
    ORIENTATION_FLIP_HORIZONTAL = 2,
    ORIENTATION_ROTATE_180 = 3,
    ORIENTATION_FLIP_VERTICAL = 4,
    ORIENTATION_TRANSPOSE = 5,
    ORIENTATION_ROTATE_90 = 6,
    ORIENTATION_TRANSVERSE = 7,
    ORIENTATION_ROTATE_270 = 8,
};
