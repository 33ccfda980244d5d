// Procedural content (models, sounds, textures, sprites) registers itself with the resources from
// the files of this folder; see engine/resources.h.
namespace content {
// Keeps the content folder a translation unit of its own even before any generator exists.
int content_version() { return 1; }
}  // namespace content
