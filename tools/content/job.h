// The unit of work of the generator: a named job that yields one or more files.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace content {

struct OutputFile {
    std::string path;   // relative to the content root
    std::string bytes;  // full file contents
};

struct Job {
    std::string name;
    std::function<std::vector<OutputFile>()> run;
};

// A texture drawn by Cairo on a transparent w x h canvas.
struct TexturePlan {
    std::string path;
    int w = 0, h = 0;
    std::function<void(cairo_t*, double w, double h)> draw;
};

// Draws a planned texture and returns its surface (caller destroys it).
cairo_surface_t* renderTexture(const TexturePlan& plan);

// Each module appends what it owns.
void addBlockTextures(std::vector<TexturePlan>& out);
void addItemTextures(std::vector<TexturePlan>& out);
void addPlayUiTextures(std::vector<TexturePlan>& out);
void addButtonTextures(std::vector<TexturePlan>& out);
void addPanelTextures(std::vector<TexturePlan>& out);
void addBackgroundTextures(std::vector<TexturePlan>& out);
void addEffectTextures(std::vector<TexturePlan>& out);
void addDesktopTextures(std::vector<TexturePlan>& out);
void addSettingsUiTextures(std::vector<TexturePlan>& out);

std::vector<TexturePlan> allTextures();

void addParticleJobs(std::vector<Job>& out);
void addSkeletonJobs(std::vector<Job>& out);
void addSoundJobs(std::vector<Job>& out);
void addMusicJobs(std::vector<Job>& out);
void addFontJobs(std::vector<Job>& out);

}  // namespace content
