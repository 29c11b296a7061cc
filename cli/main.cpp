/*
 * Picks the subcommand named by the first word and turns its result into the process's exit
 * status. One table feeds the overview, the help texts and the dispatch, and the subcommands come
 * back to it through FindSubcommand and UsageError when their arguments are wrong. Help is
 * answered before a subcommand runs, so it needs no valid arguments and reads no model. A standard
 * exception thrown by a subcommand ends in RunGuarded as a failure status.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/run_guarded.h"
#include "cli/subcommands.h"

namespace brisel::cli {
namespace {

// An entry gives name, one-line summary, usage text and function, and the overview lists the
// entries in this order. The usage is printed as it stands, so it must bring its own final
// newline. Limits and defaults in the texts are typed out: a change to kDefaultWidth,
// kDefaultHeight or kMaxPictureSide in the render command has to be repeated here.
constexpr Subcommand kSubcommands[] = {
    {"mesh", "polygonize a model and write its meshes as OBJ, glTF binary, STL or PLY",
     "usage: brisel-cli mesh MODEL.skt -o OUT.{obj,glb,stl,ply} [--full-field] [--cube-size S]\n"
     "                       [--cube-bounds N] [--engine reference|fast] [--threads N] [--max-cubes N]\n"
     "                       [--stats]\n"
     "  Loads the model as File Open does (every object polygonized) and writes all meshes.\n"
     "  -o OUT           the extension, in any case, picks the format: .obj, .glb (glTF 2.0\n"
     "                   binary, a mesh per object), .stl (binary) or .ply (binary little endian);\n"
     "                   OBJ for a name without extension\n"
     "  --full-field     evaluate every cross-section model (default: fast circular field)\n"
     "  --cube-size S    polygonizer cube edge length (default 0.5)\n"
     "  --cube-bounds N  cubes visited at most N from the start cube (default 30, or 15 / S\n"
     "                   to the nearest whole number with --cube-size alone)\n"
     "  --max-cubes N    refuse, or stop, a polygonization of more cubes (default 2000000)\n"
     "  --engine E       reference (the plain polygonizer) or fast (default: the same mesh,\n"
     "                   batched and threaded)\n"
     "  --threads N      threads of the fast engine (default: every core, at most one per four\n"
     "                   segments)\n"
     "  --stats          print field evaluations, cubes (fast engine), vertices, triangles, milliseconds\n"
     "                   and peak memory\n"
     "  Exit status 2: a usage error, an OUT of another extension among them (nothing is done);\n"
     "  3: the mesh file was written, but a surface is open where the bounds cut it;\n"
     "  4: no object has a surface, nothing is written.\n",
     RunMesh},
    {"render", "draw a model as the view shows it into a picture, with no display",
     "usage: brisel-cli render MODEL.skt -o PICTURE.png|.jpg|.bmp|.tga [--size W H]\n"
     "                         [--style solid|wireframe|cartoon|transparent] [--view x|y|z|a]\n"
     "                         [--cube-size S]\n"
     "  Loads the model as mesh does (every object polygonized) and draws it with the view's own\n"
     "  renderer in an off-screen OpenGL context; no window or X server is needed.\n"
     "  --size W H       the picture's pixels, each from 1 to 8192 (default 800 600)\n"
     "  --style S        Solid, Wireframe, Solid with the cartoon effects or transparent (default solid)\n"
     "  --view K         the camera of the view's key x, y, z or a (default: the camera a new window\n"
     "                   opens with)\n"
     "  --cube-size S    polygonizer cube edge length, as mesh takes it (default 0.5)\n"
     "  Exit status 3: the picture was written, but a surface is open where the bounds cut it;\n"
     "  4: no object has a surface, nothing is written.\n",
     RunRender},
    {"field", "print the field of the current object at a point",
     "usage: brisel-cli field MODEL.skt X Y Z [--full-field]\n"
     "  Prints the field of the model's current (last) object at (X, Y, Z), 17 significant digits.\n",
     RunField},
    {"info", "list a model's objects, groups, segments, joints and colours",
     "usage: brisel-cli info MODEL.skt\n", RunInfo},
    {"sketch", "make a new object from an outline, as sketching does",
     "usage: brisel-cli sketch (OUTLINE.poly | --stroke POINTS.txt) [-o MODEL.skt] [--obj OUT.obj]\n"
     "                         [--hf OUT.hf] [--negative] [--line]\n"
     "  Runs the whole road of a new object: outline, triangulation, skeleton, segments, mesh.\n"
     "  OUTLINE.poly     a Triangle .poly file, read as Triangle > Load does (coordinates x 10)\n"
     "  --stroke FILE    one \"x y\" pixel position per line in a 600 x 600 view at the default\n"
     "                   zoom; a blank line starts an inner contour (a hole)\n"
     "  -o MODEL.skt     write the model text        --obj OUT.obj  write the mesh\n"
     "  --hf OUT.hf      write the outline's skeleton as HyperFun (.hf) or a listing (.txt)\n"
     "  --negative       the new segments subtract   --line         the stroke is an open line\n"
     "  Prints the triangle, joint, segment and mesh vertex counts; stage times go to stderr.\n"
     "  An outline that crosses itself or has a hole outside it is refused. When nothing is made\n"
     "  (no mesh, or no segments with --negative) the reason goes to stderr, nothing is written\n"
     "  and the status is 1.\n",
     RunSketch},
    {"run", "run a script of mouse events, keys and commands without a window",
     "usage: brisel-cli run SCRIPT [--window W H] [--verbose]\n"
     "  Runs the script against a new document in a virtual view of W x H pixels (default 600 x 600),\n"
     "  through the same input dispatch and commands as the desktop program; every action that\n"
     "  changes the model is one step of the undo history. The language is in the README (\"Scripts\").\n"
     "  --verbose        print every statement's line and the polygonizer's diagnostics to stderr\n"
     "  Exit status: 0 when every statement held, 1 at a failed expectation, file or command or a\n"
     "  message that tells a failure, 2 at a syntax error or a broken limit of the language.\n",
     RunScriptFile},
};

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong.
void PrintOverview(std::FILE* out) {
  std::fprintf(out, "usage: brisel-cli COMMAND [ARGS...]   (brisel-cli COMMAND --help for details)\n");
  // Names are padded to eight columns; a longer one would push its summary out of line.
  for (const Subcommand& command : kSubcommands)
    std::fprintf(out, "  %-8s %s\n", command.Name, command.Summary);
}

}  // namespace

// Matches the whole name, case included, and returns the table's own entry, which lives as long as
// the program. RunMesh, RunField, RunInfo and RunScriptFile look themselves up first thing, so a
// name changed in the table alone would abort them at every start.
const Subcommand& FindSubcommand(const char* name) {
  for (const Subcommand& command : kSubcommands)
    if (std::strcmp(command.Name, name) == 0) return command;
  std::abort();  // only called with names from the table
}

// Returns the status rather than exiting, so a subcommand can hand it straight back and its locals
// are destroyed normally. The message comes first, then the full usage on the same stream.
int UsageError(const Subcommand& command, const std::string& message) {
  std::fprintf(stderr, "brisel-cli %s: %s\n%s", command.Name, message.c_str(), command.Usage);
  return kExitUsage;
}

}  // namespace brisel::cli

int main(int argc, char** argv) {
  using namespace brisel::cli;
  // Without a command the overview is a complaint, not an answer: it goes to standard error with
  // the usage status. argv[1] may be read only after this check.
  if (argc < 2) {
    PrintOverview(stderr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintOverview(stdout);
    return kExitOk;
  }
  for (const Subcommand& command : kSubcommands) {
    if (name != command.Name) continue;
    // The program and command names are dropped; with argc 2 both ends are argv + 2 and the list
    // is empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& arg : args) {
      // Any position counts, even the place of an option's value: mesh M.skt -o -h prints the
      // usage and writes nothing.
      if (arg == "--help" || arg == "-h") {
        std::fputs(command.Usage, stdout);
        return kExitOk;
      }
    }
    // RunGuarded calls the lambda before it returns, so args is still alive behind the reference.
    return RunGuarded(command.Name, [&] { return command.Run(args); });
  }
  // Reached when no entry matched, since a match returns from inside the loop.
  std::fprintf(stderr, "brisel-cli: unknown command '%s'\n", name.c_str());
  PrintOverview(stderr);
  return kExitUsage;
}
