// Runs the Khronos glTF validator on one file: exit 0 when it finds no
// error, 1 with its report otherwise, 77 when the validator is not installed.
let validator;
try {
  validator = require('gltf-validator');
} catch (e) {
  process.exit(77);
}
const bytes = new Uint8Array(require('fs').readFileSync(process.argv[2]));
validator.validateBytes(bytes)
    .then((report) => {
      console.log(JSON.stringify(report.issues, null, 1));
      process.exit(report.issues.numErrors === 0 ? 0 : 1);
    })
    .catch((error) => {
      console.log(String(error));
      process.exit(1);
    });
