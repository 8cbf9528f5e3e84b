// Byte and string operations inside an open-file buffer, at its Position.
// Nothing here touches the host file: FSFlush and FSClose write changes back.
#pragma once

#include <cstdint>

#include "filesystem/file_table.h"

FSResult FSReadByte(uint8_t fileNumber);  // the byte goes to emulated address 1
FSResult FSWriteByte(uint8_t fileNumber, uint8_t byte);
FSResult FSInsertBytes(uint8_t fileNumber, uint8_t count, uint8_t byte);
FSResult FSDeleteBytes(uint8_t fileNumber, uint8_t count);
FSResult FSReadStr(uint8_t fileNumber, uint8_t endByte, int64_t destination);
FSResult FSWriteStr(uint8_t fileNumber, int64_t stringAddress);
FSResult FSInsertStr(uint8_t fileNumber, int64_t stringAddress);
FSResult FSSearchStr(uint8_t fileNumber, int64_t stringAddress);
