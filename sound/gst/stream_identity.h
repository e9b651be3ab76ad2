#pragma once

#include <gst/gst.h>

// Names the program's sound streams for the desktop's volume mixers: on a sound server's sink,
// the stream says it is Vorlane's, with its icon and id, and that it is an alarm. Meant for a
// playbin's "element-setup", which is called for each element the playbin makes, the sink
// inside its automatic output among them; other elements are left as they are.
void NameStreamForMixers(GstElement* pElement);
