#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/raster.h"

// The whole placeholder pack as a list of independent jobs, so they can run in parallel and
// a single resource can be rebuilt on its own. Every job's bytes depend only on the tables.
namespace art {

struct OutputFile {
    std::string path;  // relative to the pack root, with extension
    std::vector<std::uint8_t> bytes;
};

// A downscaled look at one output, for the contact sheet.
struct Thumbnail {
    std::string label;
    Image image;
};

struct JobResult {
    std::vector<OutputFile> files;
    std::vector<Thumbnail> thumbs;
};

struct Job {
    std::vector<std::string> resources;  // resource names it writes ("Atlas/Dress", "Music/btn")
    std::function<JobResult(bool wantThumbs)> run;
};

std::vector<Job> PackJobs();

// The debug composite: the doll wearing one item of every slot stacked in layer order, and
// beside it a dressed doll with the garment exclusions applied.
Image DollPreview();

// Fits an image into a w x h box, keeping its aspect ratio.
Image Thumb(const Image& img, int w, int h);

// All thumbnails laid out on one sheet with their labels.
Image ContactSheet(const std::vector<Thumbnail>& thumbs);

// PNG files (game screenshots) on one sheet, each labelled "folder/name"; false (with a
// log line) when a file cannot be read.
bool TileFiles(const std::vector<std::string>& files, Image& sheet);

}  // namespace art
