// Reads what SQL Server would be sent with a T-SQL grammar: the schema for a new
// installation (sql/mssql.sql), and the statements captured at the database gateway
// during the test run (the file K7T_CAPTURE_SQL names: one JSON array a line of
// backend, text as SQL Server is sent it, text as the program wrote it).
//
//   node check.mjs schema <mssql.sql>
//   node check.mjs statements <captured> <sqlite.sql>
//
// Statements the grammar itself cannot read are listed in unreadable.json, each with
// the reason (and, where it holds only there, the backend the statement went to);
// they are reported, never skipped silently. Exits 1 on any other statement it cannot read.
import { readFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import parser from 'node-sql-parser/build/transactsql.js';

const here = dirname(fileURLToPath(import.meta.url));
const grammar = new parser.Parser();
const options = { database: 'TransactSQL' };
const unreadable = JSON.parse(readFileSync(join(here, 'unreadable.json'), 'utf8'));

// Statements of a schema file: chunks between lines holding only "--;", comment lines left out.
function schemaStatements(file) {
  return readFileSync(file, 'utf8').split(/^--;\s*$/m)
    .map((chunk) => chunk.split('\n').filter((l) => !l.trim().startsWith('--')).join('\n').trim())
    .filter((s) => s.length > 0);
}

// The statement with every literal's text and every number blanked: statements that
// differ only in their values are one statement to a grammar.
function shape(statement) {
  return statement.replace(/'(?:[^']|'')*'/g, "''").replace(/\b\d+(\.\d+)?\b/g, '0');
}

// The statement as the server reads it: the driver sends the "?" marks of a prepared
// statement to the server as its parameters @P1, @P2, ...
function asServerReadsIt(statement) {
  let n = 0;
  return statement.replace(/'(?:[^']|'')*'|\[[^\]]*\]|\?/g, (m) => (m === '?' ? `@P${++n}` : m));
}

function readable(statement) {
  try {
    grammar.astify(asServerReadsIt(statement), options);
    return null;
  } catch (e) {
    return String(e.message).split('\n')[0].slice(0, 300);
  }
}

function known(statement, backend) {
  return unreadable.find((u) => (!u.backend || u.backend === backend) && new RegExp(u.pattern, 's').test(statement));
}

// The grammar must refuse a broken statement, or it proves nothing.
if (!readable('selec * from CRM') || !readable("select * from CRM where CRM_ID=N'1' and")) {
  console.log('the T-SQL grammar accepts broken statements; nothing it reads can be trusted');
  process.exit(1);
}

const [mode, file, embeddedSchema] = process.argv.slice(2);
let statements = [];
if (mode === 'schema') {
  statements = schemaStatements(file).map((text) => ({ text, from: file }));
} else if (mode === 'statements') {
  if (!existsSync(file)) {
    console.log(`no statements were captured in ${file}: this test reads what the other tests sent; run the whole suite`);
    process.exit(1);
  }
  // The embedded database's own statements (its schema, its PRAGMAs) never go to SQL Server.
  const embeddedOnly = new Set(schemaStatements(embeddedSchema));
  const shapes = new Map();
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim()) continue;
    const [backend, text, written] = JSON.parse(line);
    if (backend === 'embedded' && (embeddedOnly.has(written) || /^\s*PRAGMA\b/i.test(written))) continue;
    const key = shape(text);
    if (!shapes.has(key)) shapes.set(key, { text, from: backend });
  }
  statements = [...shapes.values()];
} else {
  console.log('usage: node check.mjs schema <mssql.sql> | statements <captured> <sqlite.sql>');
  process.exit(2);
}

let passed = 0;
const failed = [];
const excused = new Map();
for (const s of statements) {
  const error = readable(s.text);
  if (!error) {
    passed++;
    continue;
  }
  const reason = known(s.text, s.from);
  if (reason) excused.set(reason.reason, (excused.get(reason.reason) || 0) + 1);
  else failed.push({ ...s, error });
}

for (const f of failed) console.log(`NOT T-SQL (${f.from}): ${f.text}\n    ${f.error}\n`);
for (const [reason, count] of excused) console.log(`listed, not read (${count}): ${reason}`);
console.log(`${statements.length} distinct statements read as T-SQL: ${passed} read, ${[...excused.values()].reduce((a, b) => a + b, 0)} listed, ${failed.length} not T-SQL`);
process.exit(failed.length ? 1 : 0);
