/*
 * Hands a link over as a task, a null link becoming an empty URL; without a receiver the result is
 * 0.
 */
#include "shared_capture/content_queue/content_queue.h"

int AddLinkTask(const char* link, const TaskHandOver& handOver) {
  TaskRecord task;
  task.URL = link != nullptr ? link : "";
  SetTaskTarget(task);
  return handOver ? handOver(task) : 0;
}
