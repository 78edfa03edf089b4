// Writes the editor cases as unit tests for vscode-tmgrammar-test: each line
// of a case, then for every run of characters of one golden class an
// assertion that the tokens there have that class's scope and none of the
// other classes' scopes.
//
// VS Code takes CR LF for the end of a line, and so does the test tool: a
// line that ends in CR LF loses its CR and the CR's class, or takes the
// classes that a "# without its CR:" note of the golden file gives it.
//
// Usage: node tmgrammar_cases.js CASES_DIR OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');

const scopes = {
  l: 'comment.line.label.bytesmith',
  t: 'string.unquoted.text.bytesmith',
  e: 'constant.character.escape.bytesmith',
  m: 'keyword.other.marker.bytesmith',
  y: 'storage.type.bytesmith',
  n: 'constant.numeric.integer.bytesmith',
  f: 'constant.numeric.float.bytesmith',
  b: 'constant.character.escape.byte.bytesmith',
  k: 'storage.type.escape.bytesmith',
  i: 'invalid.illegal.bytesmith',
  z: 'invalid.illegal.lone-minus.bytesmith',
  x: 'comment.line.skipped.bytesmith',
  o: 'keyword.operator.byte-order.bytesmith',
  r: 'keyword.operator.repeat.bytesmith',
  p: 'keyword.operator.padding.bytesmith',
  d: 'entity.name.label.bytesmith',
  v: 'variable.other.value.bytesmith',
  h: 'support.function.checksum.bytesmith',
  g: 'punctuation.delimiter.bytesmith',
  a: 'keyword.operator.arithmetic.bytesmith',
  c: 'comment.line.semicolon.bytesmith',
};
// Blanks between the items of a numeric line have only the line's scope,
// and that of an expression around them.
const blankScope = 'meta.numeric-line.bytesmith';
const token = '#:';

// The classes that an editor shows for each line of a golden file: its
// class line, or the classes of a note "shown:" before it; and those it
// shows without the line's CR where a note gives them.
function readGolden(file) {
  const lines = [];
  let notes = {};
  for (const line of fs.readFileSync(file, 'utf8').split('\n').slice(0, -1)) {
    const note = /^# (shown|without its CR): (\S+)$/.exec(line);
    if (note) {
      notes[note[1]] = note[2];
    } else if (!line.startsWith('#')) {
      lines.push({ classes: notes.shown ?? line, withoutCr: notes['without its CR'] });
      notes = {};
    }
  }
  return lines;
}

function assertion(from, to, cls) {
  const required = cls === 's' ? blankScope : scopes[cls];
  if (required === undefined) {
    throw new Error(`no scope for class ${cls}`);
  }
  const excluded = Object.entries(scopes).filter(([c]) => c !== cls).map(([, s]) => s);
  return `${token}<${'~'.repeat(from)}${'-'.repeat(to - from)} ${required} - ${excluded.join(' ')}`;
}

const [casesDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
for (const name of fs.readdirSync(casesDir).filter((f) => f.endsWith('.bsm'))) {
  const base = path.basename(name, '.bsm');
  const golden = readGolden(path.join(casesDir, `${base}.classes`));
  const lines = fs.readFileSync(path.join(casesDir, name), 'utf8').split('\n');
  if (lines[lines.length - 1] === '') {
    lines.pop();
  }
  if (lines.length !== golden.length) {
    throw new Error(`${name}: ${lines.length} lines, ${golden.length} in the golden file`);
  }
  const out = [`${token} SYNTAX TEST "source.bytesmith" "${name}"`];
  lines.forEach((raw, n) => {
    let { classes } = golden[n];
    let line = raw;
    if (line.endsWith('\r')) {
      line = line.slice(0, -1);
      classes = golden[n].withoutCr ?? classes.slice(0, -1);
    }
    if (line.startsWith(token) || classes.length !== line.length) {
      throw new Error(`${name}:${n + 1}: the line does not fit the test file or its classes`);
    }
    out.push(line);
    for (let from = 0; from < classes.length;) {
      let to = from + 1;
      while (classes[to] === classes[from]) {
        to++;
      }
      out.push(assertion(from, to, classes[from]));
      from = to;
    }
  });
  fs.writeFileSync(path.join(outDir, `${base}.test.bsm`), `${out.join('\n')}\n`);
}
