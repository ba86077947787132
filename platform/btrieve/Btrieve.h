// The record engine's single entry point, BTRCALL, with its operation codes
// and statuses. Callers pass a 128-byte position block per open file; the
// engine keeps every file's state behind it.
#pragma once

#include <cstdint>

// Operation codes.
constexpr int16_t B_OPEN = 0;
constexpr int16_t B_CLOSE = 1;
constexpr int16_t B_INSERT = 2;
constexpr int16_t B_UPDATE = 3;
constexpr int16_t B_DELETE = 4;
constexpr int16_t B_GET_EQUAL = 5;
constexpr int16_t B_GET_GREATER = 8;
constexpr int16_t B_GET_GT_OR_EQ = 9;
constexpr int16_t B_GET_LESS_THAN = 10;
constexpr int16_t B_GET_LT_OR_EQ = 11;
constexpr int16_t B_GET_FIRST = 12;
constexpr int16_t B_GET_LAST = 13;
constexpr int16_t B_CREATE = 14;
constexpr int16_t B_STAT = 15;
constexpr int16_t B_BEGIN_TRAN = 19;
constexpr int16_t B_END_TRAN = 20;
constexpr int16_t B_ABORT_TRAN = 21;
constexpr int16_t B_RESET = 28;
constexpr int16_t B_GET_BY_PERCENTAGE = 44;
constexpr int16_t B_FIND_PERCENTAGE = 45;
constexpr int16_t B_GET_KEY = 50;  // added to a Get: key only, no record
constexpr int16_t B_CONCURRENT = 1000;  // added to Begin Transaction

// Statuses.
constexpr int16_t B_NO_ERROR = 0;
constexpr int16_t B_INVALID_OPERATION = 1;
constexpr int16_t B_IO_ERROR = 2;
constexpr int16_t B_FILE_NOT_OPEN = 3;
constexpr int16_t B_KEY_VALUE_NOT_FOUND = 4;
constexpr int16_t B_DUPLICATE_KEY_VALUE = 5;
constexpr int16_t B_INVALID_KEY_NUMBER = 6;
constexpr int16_t B_DIFFERENT_KEY_NUMBER = 7;
constexpr int16_t B_INVALID_POSITIONING = 8;
constexpr int16_t B_END_OF_FILE = 9;
constexpr int16_t B_INVALID_FILENAME = 11;
constexpr int16_t B_FILE_NOT_FOUND = 12;
constexpr int16_t B_DATA_BUFFER_TOO_SHORT = 22;

constexpr int POS_BLOCK_SIZE = 128;
constexpr int KEY_BUFFER_SIZE = 255;

// The engine call: operation, position block, data buffer, in/out data
// length, key buffer, key length (always 255), key number. Returns the status.
int16_t BTRCALL(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength,
                void* keyBuffer, uint8_t keyLength, int8_t keyNumber);
