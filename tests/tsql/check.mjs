// Reads what SQL Server would be sent with a T-SQL grammar: the schema for a new
// installation (sql/mssql.sql), and the statements captured at the database gateway
// during the test run (the file K7T_CAPTURE_SQL names: one JSON array a line of
// backend, text as SQL Server is sent it, text as the program wrote it).
//
//   node check.mjs schema <mssql.sql>
//   node check.mjs statements <captured> <sqlite.sql> <mssql.sql>
//
// Both are read against two forms of the server's schema: sql/mssql.sql as it is, and
// an older database's, whose history columns (complain.description, BTS_FAULT.FAULT)
// are ntext, derived from it below. A statement that compares or sorts a text, ntext
// or image column of either form fails, as the server fails it ("The data types ntext
// and nvarchar are incompatible in the equal to operator").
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
function schemaStatements(text) {
  return text.split(/^--;\s*$/m)
    .map((chunk) => chunk.split('\n').filter((l) => !l.trim().startsWith('--')).join('\n').trim())
    .filter((s) => s.length > 0);
}

// The history columns as an older server database declares them: ntext, which no index
// may include. Each substitution must find its text, or the form is not what it claims.
function historyAsNtext(schema) {
  const substitutions = [
    [/(CREATE TABLE complain \([^;]*?\n\s*description )NVARCHAR\(MAX\)/, '$1NTEXT'],
    [/(CREATE TABLE BTS_FAULT \([^;]*?\n\s*FAULT )NVARCHAR\(MAX\)/, '$1NTEXT'],
    [/(ix_complain_open_list[^;]*INCLUDE \([^)]*?)description, /, '$1'],
  ];
  return substitutions.reduce((text, [from, to]) => {
    if (!from.test(text)) throw new Error(`the ntext form of the schema cannot be made: ${from} is not in it`);
    return text.replace(from, to);
  }, schema);
}

function schemaForms(file) {
  const text = readFileSync(file, 'utf8');
  return [{ name: 'as written', text }, { name: 'history as ntext', text: historyAsNtext(text) }];
}

// Table name (lower case) -> its columns of the types the server neither compares nor sorts.
function largeObjectColumns(schema) {
  const tables = new Map();
  const name = (n) => n.replace(/^\[|\]$/g, '').toLowerCase();
  for (const m of schema.matchAll(/CREATE TABLE (\[[^\]]+\]|\w+) \(([^;]*?)\n\);/g)) {
    const columns = new Set();
    for (const c of m[2].matchAll(/^\s*(\[[^\]]+\]|\w+)\s+(TEXT|NTEXT|IMAGE)\b/gim)) columns.add(name(c[1]));
    tables.set(name(m[1]), columns);
  }
  return tables;
}

// Every object of the tree, depth first.
function* nodes(tree) {
  if (!tree || typeof tree !== 'object') return;
  yield tree;
  for (const value of Object.values(tree)) yield* nodes(value);
}

// Where a statement compares or sorts a large-object column: the offending operators.
function largeObjectUses(ast, lob) {
  const statements = Array.isArray(ast) ? ast : [ast];
  const found = [];
  for (const statement of statements) {
    // The tables the statement names, by name and alias.
    const tables = [...nodes(statement)].filter((n) => typeof n.table === 'string' && 'as' in n && !('column' in n));
    const isLob = (e) => {
      if (!e || typeof e !== 'object') return false;
      if (e.type === 'column_ref') {
        const column = String(e.column?.expr?.value ?? e.column).toLowerCase();
        const within = tables.filter((t) => !e.table || [t.table, t.as].some((n) => n && n.toLowerCase() === e.table.toLowerCase()));
        return within.some((t) => lob.get(t.table.toLowerCase())?.has(column));
      }
      if (e.type === 'cast') return e.target?.some((t) => /^(N?TEXT|IMAGE)$/i.test(t.dataType));
      if (e.type === 'function') return (e.args?.value || []).some(isLob); // coalesce, isnull: the type of the widest
      if (e.type === 'case') return (e.args || []).some((a) => isLob(a.result));
      return false;
    };
    for (const n of nodes(statement)) {
      if (n.type === 'binary_expr' && /^(=|<>|!=|<|>|<=|>=|IN|NOT IN|BETWEEN|NOT BETWEEN)$/i.test(n.operator)) {
        const sides = [n.left, ...(n.right?.type === 'expr_list' ? n.right.value : [n.right])];
        if (sides.some(isLob)) found.push(n.operator);
      }
      for (const key of ['orderby', 'groupby']) {
        const list = Array.isArray(n[key]) ? n[key] : n[key]?.columns;
        if (Array.isArray(list) && list.some((o) => isLob(o.expr ?? o))) found.push(key.toUpperCase().replace('BY', ' BY'));
      }
    }
  }
  return found;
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

function readable(statement, forms = []) {
  let ast;
  try {
    ast = grammar.astify(asServerReadsIt(statement), options);
  } catch (e) {
    return String(e.message).split('\n')[0].slice(0, 300);
  }
  for (const form of forms) {
    const uses = largeObjectUses(ast, form.lob);
    if (uses.length) return `with the schema ${form.name}: a text, ntext or image column in ${uses.join(', ')}, which the server refuses`;
  }
  return null;
}

function known(statement, backend) {
  return unreadable.find((u) => (!u.backend || u.backend === backend) && new RegExp(u.pattern, 's').test(statement));
}

// The grammar must refuse a broken statement, or it proves nothing.
if (!readable('selec * from CRM') || !readable("select * from CRM where CRM_ID=N'1' and")) {
  console.log('the T-SQL grammar accepts broken statements; nothing it reads can be trusted');
  process.exit(1);
}

const [mode, file, embeddedSchema, serverSchema] = process.argv.slice(2);
let statements = [];
let forms = [];
if (mode === 'schema') {
  for (const form of schemaForms(file))
    statements.push(...schemaStatements(form.text).map((text) => ({ text, from: `${file}, ${form.name}` })));
} else if (mode === 'statements') {
  forms = schemaForms(serverSchema).map((f) => ({ name: f.name, lob: largeObjectColumns(f.text) }));
  // The check must see the history columns of the ntext form, or it proves nothing.
  if (!forms[1].lob.get('complain')?.has('description') || !forms[1].lob.get('bts_fault')?.has('fault')) {
    console.log('the ntext form of the schema has no ntext history columns; nothing read against it can be trusted');
    process.exit(1);
  }
  if (!readable("UPDATE complain SET status=N'x' WHERE ID=1 and coalesce(description,N'')=N'a'", forms)) {
    console.log('a history compared as ntext passes the check; nothing read against the ntext form can be trusted');
    process.exit(1);
  }
  if (!existsSync(file)) {
    console.log(`no statements were captured in ${file}: this test reads what the other tests sent; run the whole suite`);
    process.exit(1);
  }
  // The embedded database's own statements (its schema, its PRAGMAs) never go to SQL Server.
  const embeddedOnly = new Set(schemaStatements(readFileSync(embeddedSchema, 'utf8')));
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
  console.log('usage: node check.mjs schema <mssql.sql> | statements <captured> <sqlite.sql> <mssql.sql>');
  process.exit(2);
}

let passed = 0;
const failed = [];
const excused = new Map();
for (const s of statements) {
  const error = readable(s.text, forms);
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
