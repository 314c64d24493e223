#pragma once

#include <QString>

// The pixel rules of picking and dragging on a curve plot, without widgets: hit tests of the
// centred text items (control points and Q handles) and the values a drag gives.
namespace CurveDrag {

// The Q handles, as the drag state holds them.
enum Handle
{
    NoHandle = -1,
    LeftHandle = 1,
    RightHandle = 2
};

// A centred text item in pixels: its centre, the width of its text and its font's height.
struct TextBox
{
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
};

// The box holds pixel (x, y), edges included; its half sizes are whole pixels (truncated).
bool Contains(const TextBox& box, double x, double y);

// The handle a press takes: the right one where both hold the pixel.
Handle HandleAt(bool inLeft, bool inRight);

// A press takes the handle it hits, else the point it hits (-1: none); it leaves the other as
// it was. The handles of the picked band come first: they can lie on a neighbour's number.
void Press(int point, int handle, int& dragPoint, int& dragHandle);

// The room of a Q handle while its band is picked: the handle's box and the way to it from the
// band's point, as high as the handle. A handle can lie on a neighbour's number: in the room,
// the handle and the picked point come before any other point.
TextBox HandleRoom(const TextBox& point, const TextBox& handle);

// The point the mouse reaches, given the point found under it (-1: none) and whether it is in
// the room of a handle of the picked band.
int ReachablePoint(int point, int picked, bool inHandleRoom);

// What a mouse move does: a taken point follows the mouse, else a taken handle sets the Q,
// else the point under the mouse is picked.
enum class Move
{
    DragPoint,
    DragHandle,
    Pick
};
Move MoveFor(int dragPoint, int dragHandle);

// The Q code, not yet whole, of a handle dragged to pixel x: twice its distance beyond the
// text of the point at pixel pointX, bounded to the Q codes.
double HandleQ(Handle handle, double pointX, double x, double textWidth);

// A dragged point's frequency (20..20000 Hz) and gain (-20..20 dB); a value that is not a
// number gives 20 Hz and 0 dB.
double PointFrequency(double hz);
double PointGain(double db);

// The label of a picked band: its x in Hz and y in dB, and its text.
double BandLabelX(double bandFreq);
double BandLabelY(double bandGainDb);
QString BandLabelText(double bandFreq, double qCode, double bandGainDb);

} // namespace CurveDrag
