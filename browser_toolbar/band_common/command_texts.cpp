/*
 * Maps command numbers to text keys in a fixed table and loads the text behind a key.
 */
#include "browser_toolbar/band_common/command_texts.h"

#include "shared_capture/book_client/book_client.h"

namespace {

struct CommandKey {
  unsigned command;
  const char* key;
};

constexpr CommandKey kCommandKeys[] = {
    {32771, "strRunQuillbox"},   {32781, "strSaveID"},          {32782, "strNewFolderID"},
    {32784, "strDeleteID"},      {32785, "strMoveID"},          {32786, "strRenameID"},
    {32787, "strOpenID"},        {32789, "strRefreshID"},       {32791, "strHandToolID"},
    {32792, "strBlockFlashID"},  {32793, "strBlockGIFID"},      {32794, "strSaveSelectionID"},
    {32795, "strMoreSaveItemsID"}, {57670, "strHelpID"},
};

}  // namespace

const char* CommandTextKey(unsigned command) {
  for (const CommandKey& entry : kCommandKeys) {
    if (entry.command == command) return entry.key;
  }
  return nullptr;
}

std::string CommandText(unsigned command) {
  const char* key = CommandTextKey(command);
  // An unknown command never reaches the library: 32781 loads "strSaveID", while 32783 has no row
  // and gives an empty string, on which AddCommandItem falls back to the resource text.
  return key ? BookClient::LoadText(key) : std::string();
}
