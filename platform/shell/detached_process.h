// Starts a program as a process of its own (double fork, new session), so that it outlives its
// starter and is never left as the starter's zombie.
#pragma once

#include <string>
#include <vector>

// Runs `program` (a path) with the arguments (not counting the program itself) in
// `workingFolder` (empty: the current one), standard streams on /dev/null. 0 when the program
// was started, else the errno of the failure (of exec, chdir or fork).
int StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder);
