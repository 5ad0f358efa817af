// Turning dropped and copied content into tasks: a link is queued as it is; text and HTML are
// first written to a page file in the saving folder and the task points at it with "file://".
// The finished record goes to a hand-over that the deliverable chooses (Taskdock: its TaskList).
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <functional>
#include <string>

// Takes one finished task; 1 when it was taken, 0 when not.
using TaskHandOver = std::function<int(const TaskRecord&)>;

// The page that AddTextTask fills: the charset name at "%%%%CHARSET%%%%", the text at
// "%%%%TEXT%%%%" (plain substitution, no escaping).
inline constexpr char kTextPageTemplate[] =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=%%%%CHARSET%%%%\">\r\n</head>\r\n<body>\r\n<pre>\r\n%%%%TEXT%%%%</pre>\r\n</body>\r\n"
    "</html>\r\n";
inline constexpr char kUtf8MetaTag[] =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">";

// Writes the bytes of `text` up to its terminating zero into a new page file in the saving
// folder (created first, one level) and returns 1 with its path. The name is the saving folder,
// a millisecond tick count and a number; a name already taken, by this or another process, is
// never overwritten. On failure the file-error message box is shown and 0 returned.
int WriteSavingFile(const char* text, std::string& path);

// The web charset name of the system code page, as the text page declares it.
std::string SystemWebCharset();

// The book and folder of a new task: the default target when [Common] PromptSelectBook of the
// settings file is 0 (read anew each time), else (and when absent) empty and 0.
void SetTaskTarget(TaskRecord& task);

// Each returns what the hand-over returns, or 0 when no task was made.
int AddLinkTask(const char* link, const TaskHandOver& handOver);
int AddTextTask(const char* text, const TaskHandOver& handOver);
// `data`: "HTML Format" data, zero-terminated.
int AddHtmlFormatTask(const char* data, const TaskHandOver& handOver);
