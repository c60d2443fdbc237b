#pragma once
// A table surface of its own: a borderless form with the table picture and
// the designed controls the table view lays out, for tools and tests that
// show the table without the rest of the client.

#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/WebPane.h"
#include "table/TableView.h"

namespace table {

struct StandaloneSurface {
    explicit StandaloneSurface(float scale)
    {
        form.setBorderless(true);
        form.Move(0, 0, 1024 * scale * 15, 768 * scale * 15);
        Pic1.Move(0, 0, 1024 * scale * 15, 768 * scale * 15);
        WebBrowser1.setVisible(false);
        WebBrowser2.setVisible(false);
        // The ticker's font as the start-up sets it for the scale.
        if (scale < 1) {
            Sysmsg0.setFontSize(8);
            Sysmsg1.setFontSize(8);
        }
    }
    TableSurface surface()
    {
        return TableSurface{form, Pic1, {&Sysmsg0, &Sysmsg1}, Location, WebBrowser1, WebBrowser2};
    }

    platform::Form form;
    platform::PictureBox Pic1{form, platform::Scale::Pixel};
    platform::ListBox Sysmsg0{Pic1}, Sysmsg1{Pic1};
    platform::Label Location{Pic1};
    platform::WebPane WebBrowser1{Pic1}, WebBrowser2{Pic1};
};

} // namespace table
