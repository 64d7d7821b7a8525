// Statements and expressions: parsed far enough to check their structure
// and to resolve every identifier they use.
#include <algorithm>

#include "korvo_parser.h"

namespace korvo {

// Keeps one entry per source line. Comparing with the last entry is enough because statements
// arrive in source order. For "a := 1; Foo;" on one line the second statement adds no entry but
// sets the call flag, and a flag once set stays set.
void TParser::RecordLine(TRoutine* r, const TToken& at, bool call) {
  if (!r || !at.file) return;
  if (!r->lines.empty() && r->lines.back().line == at.line && r->lines.back().file == at.file) {
    r->lines.back().call = r->lines.back().call || call;
    return;
  }
  r->lines.push_back({at.file, at.line, at.file->LineText(at.line), call});
}

// While the body is parsed m_routine names its owner, which is how Designator recognises an
// assignment to the function's own name. The previous value is put back at the end.
void TParser::ParseBody(TRoutine* r) {
  TRoutine* saved = m_routine;
  m_routine = r;
  Expect("BEGIN");
  StatementList(r, {"END"});
  Expect("END");
  m_routine = saved;
}

// Parses statements up to one of the stop words and leaves that word for the caller to consume. A
// semicolon before the stop word is optional, and repeated semicolons pass as empty statements.
void TParser::StatementList(TRoutine* r, std::initializer_list<const char*> stops) {
  auto atStop = [&]() {
    for (const char* s : stops)
      if (Cur().Is(s)) return true;
    return false;
  };
  // Stays true for the rest of this list once an Exit was seen, while warned limits the message to
  // one per list.
  bool afterExit = false;
  bool warned = false;
  for (;;) {
    if (atStop()) break;
    if (Cur().kind == TK::Eof) Fail(Cur(), " Error: Unexpected end of file, \"end.\" missing");
    if (afterExit && !warned && !Cur().Is(";")) {
      Warning(Cur(), " Warning: Unreachable code after Exit");
      warned = true;
    }
    // Cleared before each statement, so after the loop it tells whether the last statement was an
    // Exit. That is how "begin Exit; end" passes its Exit on to the list around it.
    m_lastWasExit = false;
    Statement(r);
    afterExit = afterExit || m_lastWasExit;
    if (Accept(";")) continue;
    if (atStop()) break;
    std::string what;
    for (const char* s : stops) what += std::string(what.empty() ? "" : " or ") + "\"" + s + "\"";
    Expected("\";\" or " + what);
  }
}

void TParser::Statement(TRoutine* r) {
  TNest nest(*this);
  // A copy and not a reference, because the token is still needed for RecordLine after the parser
  // has moved on.
  const TToken t = Cur();
  // An empty statement consumes nothing; the caller deals with the token. This lets "if a then
  // else b" and a semicolon before END pass.
  if (t.Is(";") || t.Is("END") || t.Is("UNTIL") || t.Is("ELSE")) return;
  RecordLine(r, t, false);
  if (Accept("BEGIN")) {
    StatementList(r, {"END"});
    Expect("END");
  } else if (Accept("IF")) {
    Expression();
    Expect("THEN");
    Statement(r);
    // The inner call looks for ELSE first, so an ELSE belongs to the nearest IF.
    if (Accept("ELSE")) Statement(r);
    // An Exit inside a branch may not run, so the code after the IF still counts as reachable. The
    // loops, CASE and WITH clear the flag in the same way.
    m_lastWasExit = false;
  } else if (Accept("WHILE")) {
    Expression();
    Expect("DO");
    Statement(r);
    m_lastWasExit = false;
  } else if (Accept("REPEAT")) {
    StatementList(r, {"UNTIL"});
    Expect("UNTIL");
    Expression();
    m_lastWasExit = false;
  } else if (Accept("FOR")) {
    TToken v = ExpectIdent();
    TSymbol* s = Lookup(v, true);
    // Parameters may serve as loop variables too. A name that did not resolve skips this check.
    if (s && s->kind != SK::Var && s->kind != SK::Param) Error(v, " Error: Variable expected: " + v.text);
    Expect(":=");
    Expression();
    if (!Accept("TO")) Expect("DOWNTO");
    Expression();
    Expect("DO");
    Statement(r);
    m_lastWasExit = false;
  } else if (Accept("CASE")) {
    Expression();
    Expect("OF");
    while (!Cur().Is("END") && !Cur().Is("ELSE")) {
      if (Cur().kind == TK::Eof) Fail(Cur(), " Error: Unexpected end of file, \"end.\" missing");
      // Reads the labels of one branch, such as "1, 3..5:". They are parsed as ordinary
      // expressions and are not checked for being constant or for overlapping.
      for (;;) {
        Expression();
        if (Accept("..")) Expression();
        if (!Accept(",")) break;
      }
      Expect(":");
      Statement(r);
      // A branch without a semicolon has to be the last one before ELSE or END.
      if (!Accept(";")) break;
    }
    if (Accept("ELSE")) StatementList(r, {"END"});
    Expect("END");
    m_lastWasExit = false;
  } else if (Accept("WITH")) {
    if (Cur().kind != TK::Ident) Expected("variable");
    TType* rt = Designator(r, nullptr, nullptr);
    while (rt && rt->code == TC::Pointer && rt->target) rt = rt->target;
    // Fields can be looked up only if the record type is known. Otherwise m_withUnknown is raised,
    // and Designator then keeps quiet about unresolved names, since any of them could be a field.
    // Both are undone after the statement, so nested WITHs stay balanced.
    bool known = rt && rt->code == TC::Record;
    if (known) m_with.push_back(rt);
    else ++m_withUnknown;
    Expect("DO");
    Statement(r);
    if (known) m_with.pop_back();
    else --m_withUnknown;
    m_lastWasExit = false;
  } else if (Accept("EXIT")) {
    m_lastWasExit = true;
  } else if (t.kind == TK::Ident && !IsReservedWord(t.upper)) {
    bool call = false, result = false;
    Designator(r, &call, &result);
    if (Accept(":=")) {
      if (result && m_routine) m_routine->resultSet = true;
      Expression();
    } else if (call) {
      // Marks the line already recorded above as a call. Calls on the right side of an assignment
      // are not marked, because Factor passes no isCall pointer.
      RecordLine(r, t, true);
    }
  } else {
    Expected("statement");
  }
}

// Checks only the form of the list; the number and the types of the arguments are not compared
// with the declaration. "()" is accepted.
void TParser::ArgList() {
  Expect("(");
  if (Accept(")")) return;
  for (;;) {
    Expression();
    if (Accept(":")) Expression();  // field width of Write
    if (!Accept(",")) break;
  }
  Expect(")");
}

// Parses a name with its selectors and returns the type it ends at, or null when that is not
// known. A null type also switches off the field check, so one unresolved name does not cause a
// chain of further errors. The two out pointers may be null.
TType* TParser::Designator(TRoutine* r, bool* isCall, bool* assignedResult) {
  TToken id = Cur();
  Next();
  TType* type = nullptr;
  bool resolved = false;
  // Goes from the innermost WITH outwards and comes before the scope lookup, so a record field
  // hides a variable of the same name.
  for (auto it = m_with.rbegin(); it != m_with.rend() && !resolved; ++it)
    for (auto& f : (*it)->fields)
      if (SameName(f.name, id.text)) { type = f.type; resolved = true; break; }
  if (!resolved) {
    TSymbol* s = Lookup(id, false);
    if (!s) {
      // A basic type's name that has no symbol is accepted here, which allows casts such as
      // Byte(x).
      if (TType* b = BasicType(id.upper)) {
        type = b;
        if (Cur().Is("(")) ArgList();
      } else if (m_withUnknown == 0) {
        Error(id, " Error: Unknown identifier " + id.text);
      }
    } else {
      if (s->kind == SK::Unit) {
        Expect(".");
        TToken m = ExpectIdent();
        s = LookupIn(s->unitRef, m, true);
      }
      if (s) {
        switch (s->kind) {
          case SK::Proc: case SK::Func: case SK::Process: {
            // Inside a function its own name followed by ":=" sets the result. In other positions
            // the name is a call of itself, with or without arguments.
            bool self = m_routine && s->routine == m_routine && s->kind == SK::Func;
            if (self && Cur().Is(":=")) {
              if (assignedResult) *assignedResult = true;
            } else {
              if (isCall) *isCall = true;
              if (Cur().Is("(")) ArgList();
            }
            type = s->type;
            break;
          }
          case SK::Type:
            type = s->type;
            if (Cur().Is("(")) ArgList();
            break;
          default:
            type = s->type;
            // A pointer to a routine is called only when "(" follows; without it the pointer's own
            // value is meant.
            if (s->type && s->type->code == TC::Pointer && s->type->target &&
                (s->type->target->code == TC::Procedure || s->type->target->code == TC::Function) &&
                Cur().Is("(")) {
              ArgList();
              if (isCall) *isCall = true;
            }
            break;
        }
      }
    }
  }
  // Applies selectors from left to right, each working on the type left by the one before: in
  // "p^.a[2]" the pointer gives its target, the field its type and the index the element type.
  for (;;) {
    if (Accept(".")) {
      TToken f = ExpectIdent();
      TType* rec = type;
      // One pointer level is followed without "^", so p.x works like p^.x.
      if (rec && rec->code == TC::Pointer && rec->target) rec = rec->target;
      if (rec && rec->code == TC::Record) {
        TType* ft = nullptr;
        for (auto& fl : rec->fields)
          if (SameName(fl.name, f.text)) { ft = fl.type; break; }
        if (!ft) Error(f, " Error: Unknown record field " + f.text);
        type = ft;
      } else {
        type = nullptr;
      }
    } else if (Accept("[")) {
      for (;;) {
        Expression();
        if (!Accept(",")) break;
      }
      Expect("]");
      if (type && type->code == TC::Array) type = type->elem;
      else if (type && type->code == TC::String) type = m_c.Basic(TC::Char);
      else type = nullptr;
    } else if (Accept("^")) {
      type = type && type->code == TC::Pointer ? type->target : nullptr;
    } else if (Cur().Is("(") && type == nullptr && !resolved) {
      ArgList();
    } else {
      break;
    }
  }
  (void)r;
  return type;
}

// Operators bind in three levels, this one being the loosest: comparisons, then + - OR XOR, then *
// / DIV MOD AND SHL SHR. So "a > 0 and b" is read as a > (0 and b). Only one comparison is taken;
// a second one is left to the caller, where it is not expected.
void TParser::Expression() {
  TNest nest(*this);
  SimpleExpression();
  const TToken& t = Cur();
  if (t.Is("=") || t.Is("<>") || t.Is("<") || t.Is(">") || t.Is("<=") || t.Is(">=") || t.Is("IN")) {
    Next();
    SimpleExpression();
  }
}

void TParser::SimpleExpression() {
  if (Cur().Is("+") || Cur().Is("-")) Next();
  Term();
  while (Cur().Is("+") || Cur().Is("-") || Cur().Is("OR") || Cur().Is("XOR")) {
    Next();
    Term();
  }
}

void TParser::Term() {
  Factor();
  for (;;) {
    const TToken& t = Cur();
    if (t.Is("*") || t.Is("/") || t.Is("DIV") || t.Is("MOD") || t.Is("AND") || t.Is("SHL") || t.Is("SHR")) {
      Next();
      Factor();
    } else {
      break;
    }
  }
}

// NOT and a sign apply to the next factor alone, so "not a and b" means (not a) and b.
void TParser::Factor() {
  TNest nest(*this);
  const TToken& t = Cur();
  switch (t.kind) {
    case TK::Int: case TK::Real: case TK::Str:
      Next();
      return;
    default:
      break;
  }
  if (Accept("(")) {
    Expression();
    Expect(")");
  } else if (Accept("NOT")) {
    Factor();
  } else if (Accept("-") || Accept("+")) {
    Factor();
  } else if (Accept("@")) {
    if (Cur().kind != TK::Ident) Expected("identifier");
    Designator(m_routine, nullptr, nullptr);
  } else if (Accept("[")) {
    // A set such as [1, 3..5]; "[]" is the empty set.
    if (!Accept("]")) {
      for (;;) {
        Expression();
        if (Accept("..")) Expression();
        if (!Accept(",")) break;
      }
      Expect("]");
    }
  } else if (Accept("NIL") || Accept("TRUE") || Accept("FALSE")) {
  } else if (t.kind == TK::Ident && (!IsReservedWord(t.upper) || BasicType(t.upper))) {
    Designator(m_routine, nullptr, nullptr);
  } else {
    Expected("expression");
  }
}

}  // namespace korvo
