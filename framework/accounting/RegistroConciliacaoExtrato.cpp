/*
 * Builds and runs the SQL updates that move a statement line and its ledger entries between open
 * and reconciled. A taker such as TomarLinha or TomarLcto puts the expected old flag in its where
 * clause and reads the affected row count as the answer, so the check and the write are one
 * statement. TomarPares does the same for a block, MarcarLcto, MarcarLctos and MarcarSelecao set a
 * named side's flag, and AbrirPelaConta reopens sides by account. Each writer checks the company
 * first, and they share the connection and the table names given at construction. Nothing here
 * commits or rolls back.
 */
#include "framework/accounting/RegistroConciliacaoExtrato.h"

#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace fw {
namespace {

// Keys per statement of a set-wise mark: far below every driver's limit of bound values.
constexpr std::size_t kChavesPorComandoRegistroConciliacao = 500;

// The flag column of a named side; a side by the account needs the account, which only the line's
// operations have.
const char* ColunaFlagRegistroConciliacao(LadoConciliacao lado) {
    // Only the two named sides return. PelaConta leaves the switch and reaches the throw.
    switch (lado) {
    case LadoConciliacao::Debito:
        return "LCTOCONCILDEB";
    case LadoConciliacao::Credito:
        return "LCTOCONCILCRED";
    case LadoConciliacao::PelaConta:
        break;
    }
    // Raised before any SQL is built, so MarcarLcto, MarcarLctos and MarcarSelecao refuse
    // PelaConta without having written anything.
    throw std::logic_error("RegistroConciliacaoExtrato: lado sem coluna");
}

// The condition on the flag that `lida` asks for, its value (if any) bound as :flagLidaRegConcil.
std::string CondicaoFlagLidaRegistroConciliacao(const char* coluna, const FlagLidaConciliacao& lida) {
    // The text starts with " and " because callers append it straight after another condition, and
    // Qualquer adds nothing. Igual is the only case that names a parameter, so callers that bind
    // by position must add lida.valor in exactly that case. Nula is narrower than Aberta: it
    // matches neither '0' nor an empty flag.
    switch (lida.tipo) {
    case FlagLidaConciliacao::Tipo::Qualquer:
        return {};
    case FlagLidaConciliacao::Tipo::Nula:
        return fmt::format(" and {} is null", coluna);
    case FlagLidaConciliacao::Tipo::Igual:
        return fmt::format(" and {} = :flagLidaRegConcil", coluna);
    case FlagLidaConciliacao::Tipo::Aberta:
        return " and " + CondicaoFlagAbertaConciliacao(coluna);
    }
    return {};
}

// The enumerator's own value is the character stored in the column, so the cast yields the
// one-character text to bind.
std::string TextoFlagRegistroConciliacao(FlagConciliacao flag) {
    return std::string(1, static_cast<char>(flag));
}

// The order is a contract: it follows the parameters of CondicaoLinhaRegistroConciliacao and the
// first five columns of the relation insert. Changing it here means changing those texts as well.
std::vector<Variant> ValoresLinhaRegistroConciliacao(const LinhaRegistroConciliacao& l) {
    return {Variant(l.empresa), Variant(l.estab), Variant(l.conta), Variant(l.data), Variant(l.sequencia)};
}

// Only the date and sequence columns vary by kind of statement, and their names go into the text
// itself because a column name cannot be a bound value.
std::string CondicaoLinhaRegistroConciliacao(const TabelasRegistroConciliacao& t) {
    return fmt::format(
        "CODIGOEMPRESA = :empresa and CODIGOESTAB = :estab and CONTACTB = :conta and {} = :data "
        "and {} = :seq",
        t.colunaData, t.colunaSequencia);
}

// With foraDoDebito the update skips entries that debit the same account, so an entry with account
// 10 on both sides can only be taken through its debit flag. The coalesce matters for an entry
// without a debit account: null <> 10 is not true in SQL and would drop the row, while 0 <> 10
// keeps it.
std::string TomarLctoRegistroConciliacao(const char* flag, const char* contaLado, bool foraDoDebito) {
    return fmt::format(
        "update LCTOCTB set {0} = '2' where CODIGOEMPRESA = :empresa and CHAVELCTOCTB = :chave "
        "and {1} = :conta{2} and {3}",
        flag, contaLado, foraDoDebito ? " and coalesce(CONTACTBDEB, 0) <> :conta" : "",
        CondicaoFlagAbertaConciliacao(flag));
}

// A column of a block's pairs, its parameter's letter (numbered per pair) and its type on PostgreSQL.
struct ColunaParRegistroConciliacao {
    std::string coluna;
    char parametro;
    const char* tipo;
};

// The rows of a block's pairs as a list of row values (a long "or" costs PostgreSQL's planner far more than
// the statement), typed by its first row on PostgreSQL.
std::string FiltroParesRegistroConciliacao(Dialeto dialeto,
                                           const std::vector<ColunaParRegistroConciliacao>& colunas,
                                           std::size_t n) {
    // For two pairs and the columns A, B with letters e, k, the result is "(A, B) in (values (:e0,
    // :k0), (:e1, :k1))". The list is closed only when the last row is written, so n must be at
    // least 1; TomarPares returns earlier for an empty block.
    std::string texto;
    for (const auto& c : colunas)
        texto += fmt::format("{}{}", texto.empty() ? "(" : ", ", c.coluna);
    texto += ") in (values ";
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < colunas.size(); ++c) {
            const auto parametro = fmt::format(":{}{}", colunas[c].parametro, i);
            // PostgreSQL settles the type of each values column across its rows, and parameters of
            // unknown type would end up as text, which does not compare with bigint or date. The
            // cast in the first row is enough to type the rows after it.
            texto += fmt::format("{}{}{}", c == 0 ? (i == 0 ? "(" : "), (") : ", ",
                                 i == 0 && dialeto == Dialeto::PostgreSQL
                                     ? fmt::format("cast({} as {})", parametro, colunas[c].tipo)
                                     : parametro,
                                 i + 1 == n && c + 1 == colunas.size() ? "))" : "");
        }
    return texto;
}

} // namespace

// Null, '0' and the empty string all count as open. This is the SQL counterpart of
// FlagAbertaConciliacao, and the two must agree, or LerLcto would report as open an entry that
// TomarLcto then refuses.
std::string CondicaoFlagAbertaConciliacao(std::string_view coluna) {
    return fmt::format("coalesce({}, '0') in ('0', '')", coluna);
}

// Trims first, so a flag of blanks or a padded "0" is open too.
bool FlagAbertaConciliacao(std::string_view flag) {
    const auto t = Trim(flag);
    return t.empty() || t == "0";
}

bool ValoresConciliacaoConferem(const Decimal& somaLctos, const Decimal& valorExtrato) {
    return RoundValor(somaLctos, 2) == RoundValor(valorExtrato, 2);
}

// Keeps a reference to the connection, which must outlive this object. With no session set,
// ExigirEmpresa has nothing to ask.
RegistroConciliacaoExtrato::RegistroConciliacaoExtrato(Conexao& con,
                                                       const TabelasRegistroConciliacao& tabelas)
    : con_(con), tabelas_(tabelas) {}

// Keeps the session's address as well as its connection, so the session must outlive this object.
RegistroConciliacaoExtrato::RegistroConciliacaoExtrato(Sessao& sessao,
                                                       const TabelasRegistroConciliacao& tabelas)
    : con_(sessao.GetConexao()), sessao_(&sessao), tabelas_(tabelas) {}

// Defined here, where Comando is a complete type, because the unique_ptr members cannot destroy a
// type that is only forward declared.
RegistroConciliacaoExtrato::~RegistroConciliacaoExtrato() = default;

// The text is used on the first call only; later calls return the stored command whatever sql
// says. Each member must therefore always be paired with one text, which holds because tabelas_ is
// the only part that varies and is set at construction.
Comando& RegistroConciliacaoExtrato::Preparado(std::unique_ptr<Comando>& cmd, const std::string& sql) {
    if (!cmd) cmd = con_.Preparar(sql);
    return *cmd;
}

void RegistroConciliacaoExtrato::ExigirEmpresa(int empresa) const {
    if (sessao_) sessao_->ExigirEmpresa(empresa);
}

// Runs a statement that mixes this class's parameters with those of a condition or query written
// by the caller. Its own are bound by name, wherever they stand; the rest take the caller's values
// in order. With ":flagNovaRegConcil, :empresaRegConcil, :a, :b" and two caller values, :a gets
// the first and :b the second. The caller's text must not reuse one of the class's names, or it
// would receive the class's value.
std::int64_t
RegistroConciliacaoExtrato::ExecutarComValores(const std::string& sql,
                                               const std::vector<std::pair<const char*, Variant>>& proprios,
                                               const std::vector<Variant>& doChamador) {
    const auto cmd = con_.Preparar(sql);
    const auto& nomes = cmd->NomesParametros();
    std::size_t proximo = 0;
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        // The search runs from the statement's names, so an own value that the text does not
        // mention is simply left out. MarcarSelecao relies on this to pass flagLidaRegConcil
        // whatever the kind of lida. The names are compared in upper case.
        const auto proprio = std::find_if(proprios.begin(), proprios.end(),
                                          [&](const auto& p) { return MaiusculaASCII(p.first) == nomes[i]; });
        if (proprio != proprios.end())
            cmd->Bind(i, proprio->second);
        else if (proximo < doChamador.size())
            cmd->Bind(i, doChamador[proximo++]);
        else
            throw std::logic_error("RegistroConciliacaoExtrato: faltam valores da condição");
    }
    // Values left over mean that the caller's condition and list do not match. Like the
    // missing-value check above, this throws before the statement runs, so nothing is written.
    if (proximo != doChamador.size()) throw std::logic_error("RegistroConciliacaoExtrato: valores demais");
    return cmd->Executar();
}

// When the entry exists but does not touch the account, the result still has values: debito is
// false and the flag and sign are those of the credit side. Check tocaConta before using the other
// fields.
std::optional<LctoLidoConciliacao> RegistroConciliacaoExtrato::LerLcto(const LctoRegistroConciliacao& lcto,
                                                                       std::int64_t conta) {
    const auto rs = con_.ExecuteQuery("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, "
                                      "LCTOCONCILCRED from LCTOCTB where CODIGOEMPRESA = :empresa and "
                                      "CHAVELCTOCTB = :chave",
                                      {Variant(lcto.empresa), Variant(lcto.chave)});
    if (rs->RecordCount() == 0) return std::nullopt;
    // A side without an account reads as 0.
    const auto contaLado = [&](int c) {
        return rs->Valor(0, c).IsNull() ? std::int64_t{0} : rs->Valor(0, c).AsInt64();
    };
    LctoLidoConciliacao lido;
    lido.tocaConta = contaLado(0) == conta || contaLado(1) == conta;
    lido.debito = contaLado(0) == conta;
    // 3 and 4 are the positions of LCTOCONCILDEB and LCTOCONCILCRED in the select list. An entry
    // with the account on both sides is read by its debit flag, the same side that TomarLcto
    // takes.
    const auto& flag = rs->Valor(0, lido.debito ? 3 : 4);
    lido.aberto = flag.IsNull() || FlagAbertaConciliacao(flag.AsString());
    lido.valor = rs->Valor(0, 2).IsNull() ? Decimal() : rs->Valor(0, 2).AsDecimal();
    // An entry of 150.00 that credits the account gives -150.00 and one that debits it gives
    // 150.00, so entries of both kinds can be summed.
    lido.valorAssinado = lido.debito ? lido.valor : -lido.valor;
    return lido;
}

// False covers both a line that does not exist and one already at '1', since either way no row is
// updated. A null flag counts as open.
bool RegistroConciliacaoExtrato::TomarLinha(const LinhaRegistroConciliacao& linha,
                                            std::optional<std::int64_t> chaveLcto) {
    ExigirEmpresa(linha.empresa);
    auto valores = ValoresLinhaRegistroConciliacao(linha);
    // A key given for a kind of statement without a key column is ignored, and the line is taken
    // without it. The two texts differ in their parameters, so each has its own prepared command.
    const bool nomeia = chaveLcto && tabelas_.colunaChaveLcto;
    auto& cmd = nomeia ? Preparado(tomarLinhaChave_,
                                   fmt::format("update {} set CONCILLCTOCTB = '1', {} = :chave where {} and "
                                               "coalesce(CONCILLCTOCTB, '0') <> '1'",
                                               tabelas_.tabelaLinha, tabelas_.colunaChaveLcto,
                                               CondicaoLinhaRegistroConciliacao(tabelas_)))
                       : Preparado(tomarLinha_, fmt::format("update {} set CONCILLCTOCTB = '1' where {} and "
                                                            "coalesce(CONCILLCTOCTB, '0') <> '1'",
                                                            tabelas_.tabelaLinha,
                                                            CondicaoLinhaRegistroConciliacao(tabelas_)));
    // :chave stands in the set clause, ahead of the line's parameters, so its value must come
    // first.
    if (nomeia) valores.insert(valores.begin(), Variant(*chaveLcto));
    cmd.BindTodos(valores);
    return cmd.Executar() == 1;
}

// The account is part of the condition, so naming a side on which the entry has another account
// gives false rather than flagging it.
bool RegistroConciliacaoExtrato::TomarLcto(const LctoRegistroConciliacao& lcto, std::int64_t conta,
                                           LadoConciliacao lado) {
    ExigirEmpresa(lcto.empresa);
    const std::vector<Variant> valores{Variant(lcto.empresa), Variant(lcto.chave), Variant(conta)};
    const auto executar = [&](Comando& cmd) {
        cmd.BindTodos(valores);
        return cmd.Executar() == 1;
    };
    // The same debit command serves Debito and the first attempt of PelaConta. If that attempt
    // fails because the debit flag is already taken, the credit attempt cannot succeed either,
    // since its condition excludes entries that debit the account.
    auto& debito = Preparado(debito_, TomarLctoRegistroConciliacao("LCTOCONCILDEB", "CONTACTBDEB", false));
    if (lado == LadoConciliacao::Debito) return executar(debito);
    if (lado == LadoConciliacao::Credito)
        return executar(
            Preparado(credito_, TomarLctoRegistroConciliacao("LCTOCONCILCRED", "CONTACTBCRED", false)));
    // By the account: the debit side when the account is there, else the credit side of an entry that does
    // not debit it.
    return executar(debito) ||
           executar(Preparado(creditoPelaConta_,
                              TomarLctoRegistroConciliacao("LCTOCONCILCRED", "CONTACTBCRED", true)));
}

// Writes the link only; neither flag is checked or changed, so the line and the entry are to be
// taken by their own calls.
void RegistroConciliacaoExtrato::Relacionar(const LinhaRegistroConciliacao& linha,
                                            const LctoRegistroConciliacao& lcto) {
    ExigirEmpresa(linha.empresa);
    ExigirEmpresa(lcto.empresa);
    auto& cmd = Preparado(
        relacao_, fmt::format("insert into {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, CHAVELCTOCTB) "
                              "values (:empresa, :estab, :conta, :data, :seq, :chave)",
                              tabelas_.tabelaRelacao, tabelas_.colunaData, tabelas_.colunaSequencia));
    auto valores = ValoresLinhaRegistroConciliacao(linha);
    // The entry's key goes last, matching CHAVELCTOCTB at the end of the insert's columns.
    valores.emplace_back(lcto.chave);
    cmd.BindTodos(valores);
    cmd.Executar();
}

// The counts only add up when the pairs are distinct. Three pairs of which two name the same line
// update two rows, 2 is not 3, and the answer is false; a line reconciled with several entries
// therefore cannot go through here.
bool RegistroConciliacaoExtrato::TomarPares(const std::vector<ParRegistroConciliacao>& pares) {
    if (pares.empty()) return true;
    // Every company is checked before the first statement, so a refusal leaves nothing half
    // written.
    for (const auto& p : pares) {
        ExigirEmpresa(p.linha.empresa);
        ExigirEmpresa(p.lcto.empresa);
    }
    const auto n = pares.size();
    const auto& t = tabelas_;
    std::vector<Variant> linhas;
    std::vector<Variant> lctos;
    std::vector<Variant> relacoes;
    // The three lists are filled in the order in which each statement numbers its parameters: e,
    // b, c, d, s for lines, e, k, c for entries, and e, b, c, d, s, k for relations.
    for (const auto& p : pares) {
        for (auto& v : ValoresLinhaRegistroConciliacao(p.linha)) {
            linhas.push_back(v);
            relacoes.push_back(std::move(v));
        }
        relacoes.emplace_back(p.lcto.chave);
        lctos.insert(lctos.end(), {Variant(p.lcto.empresa), Variant(p.lcto.chave), Variant(p.linha.conta)});
    }
    const auto dialeto = con_.GetDialeto();
    const auto linhaTomada = con_.ExecuteDirect(
        fmt::format("update {} set CONCILLCTOCTB = '1' where coalesce(CONCILLCTOCTB, '0') <> '1' and {}",
                    t.tabelaLinha,
                    FiltroParesRegistroConciliacao(dialeto,
                                                   {{"CODIGOEMPRESA", 'e', "bigint"},
                                                    {"CODIGOESTAB", 'b', "bigint"},
                                                    {"CONTACTB", 'c', "bigint"},
                                                    {t.colunaData, 'd', "date"},
                                                    {t.colunaSequencia, 's', "bigint"}},
                                                   n)),
        linhas);
    if (linhaTomada != static_cast<std::int64_t>(n)) return false;
    // By the account, as TomarLcto takes it: the debit side where the account is, else the credit side.
    const auto lado = [&](const char* flag, const char* contaLado, const char* outro) {
        return con_.ExecuteDirect(
            fmt::format("update LCTOCTB set {} = '2' where {}{} and {}", flag,
                        CondicaoFlagAbertaConciliacao(flag), outro,
                        FiltroParesRegistroConciliacao(dialeto,
                                                       {{"CODIGOEMPRESA", 'e', "bigint"},
                                                        {"CHAVELCTOCTB", 'k', "bigint"},
                                                        {contaLado, 'c', "bigint"}},
                                                       n)),
            lctos);
    };
    // The credit update leaves out entries whose debit account is the same, so one pair is never
    // counted on both sides. With three pairs, two debits and one credit give 2 + 1 = 3.
    const auto lctosTomados =
        lado("LCTOCONCILDEB", "CONTACTBDEB", "") +
        lado("LCTOCONCILCRED", "CONTACTBCRED", " and coalesce(CONTACTBDEB, 0) <> CONTACTBCRED");
    if (lctosTomados != static_cast<std::int64_t>(n)) return false;
    std::string valores;
    // For two pairs this gives "(:e0, :b0, :c0, :d0, :s0, :k0), (:e1, :b1, :c1, :d1, :s1, :k1)",
    // one relation row per pair.
    for (std::size_t i = 0; i < n; ++i)
        valores += fmt::format("{0}(:e{1}, :b{1}, :c{1}, :d{1}, :s{1}, :k{1})", i == 0 ? "" : ", ", i);
    con_.ExecuteDirect(
        fmt::format("insert into {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, CHAVELCTOCTB) "
                    "values {}",
                    t.tabelaRelacao, t.colunaData, t.colunaSequencia, valores),
        relacoes);
    return true;
}

// Only the line's flag changes. The relation rows and the entries' flags stay as they are.
bool RegistroConciliacaoExtrato::AbrirLinha(const LinhaRegistroConciliacao& linha) {
    ExigirEmpresa(linha.empresa);
    return con_.ExecuteDirect(
               fmt::format("update {} set CONCILLCTOCTB = '0' where {} and CONCILLCTOCTB = '1'",
                           tabelas_.tabelaLinha, CondicaoLinhaRegistroConciliacao(tabelas_)),
               ValoresLinhaRegistroConciliacao(linha)) == 1;
}

bool RegistroConciliacaoExtrato::MarcarLcto(const LctoRegistroConciliacao& lcto, LadoConciliacao lado,
                                            FlagConciliacao flag, const FlagLidaConciliacao& lida) {
    ExigirEmpresa(lcto.empresa);
    const auto* coluna = ColunaFlagRegistroConciliacao(lado);
    std::vector<Variant> valores{Variant(TextoFlagRegistroConciliacao(flag)), Variant(lcto.empresa),
                                 Variant(lcto.chave)};
    // The condition on the old flag ends the statement, so its value is bound last.
    if (lida.tipo == FlagLidaConciliacao::Tipo::Igual) valores.emplace_back(lida.valor);
    return con_.ExecuteDirect(fmt::format("update LCTOCTB set {0} = :flagNovaRegConcil where CODIGOEMPRESA = "
                                          ":empresaRegConcil and CHAVELCTOCTB = :chaveRegConcil{1}",
                                          coluna, CondicaoFlagLidaRegistroConciliacao(coluna, lida)),
                              valores) == 1;
}

// Returns how many rows were updated, over all blocks. With 1200 keys it runs blocks of 500, 500
// and 200; with none it runs no statement, which also avoids an empty "in ()". A key repeated
// within a block counts once.
std::int64_t RegistroConciliacaoExtrato::MarcarLctos(int empresa, LadoConciliacao lado,
                                                     const std::vector<std::int64_t>& chaves,
                                                     FlagConciliacao flag, const FlagLidaConciliacao& lida) {
    ExigirEmpresa(empresa);
    const auto* coluna = ColunaFlagRegistroConciliacao(lado);
    std::int64_t total = 0;
    for (std::size_t inicio = 0; inicio < chaves.size(); inicio += kChavesPorComandoRegistroConciliacao) {
        const auto fim = std::min(chaves.size(), inicio + kChavesPorComandoRegistroConciliacao);
        std::vector<Variant> valores{Variant(TextoFlagRegistroConciliacao(flag)), Variant(empresa)};
        // Here the condition on the old flag comes before the key list, so its value is bound
        // before the keys, unlike in MarcarLcto.
        if (lida.tipo == FlagLidaConciliacao::Tipo::Igual) valores.emplace_back(lida.valor);
        std::string nomes;
        for (auto i = inicio; i < fim; ++i) {
            // The numbering restarts at chave0 in each block, so full blocks share the same text.
            nomes += fmt::format("{}:chave{}", i == inicio ? "" : ", ", i - inicio);
            valores.emplace_back(chaves[i]);
        }
        total +=
            con_.ExecuteDirect(fmt::format("update LCTOCTB set {0} = :flagNovaRegConcil where "
                                           "CODIGOEMPRESA = :empresaRegConcil{1} and CHAVELCTOCTB in ({2})",
                                           coluna, CondicaoFlagLidaRegistroConciliacao(coluna, lida), nomes),
                               valores);
    }
    return total;
}

// The parentheses around the caller's condition keep an "or" inside it from escaping the company
// and old-flag conditions.
std::int64_t RegistroConciliacaoExtrato::MarcarSelecao(const SelecaoLctosConciliacao& selecao,
                                                       LadoConciliacao lado, FlagConciliacao flag,
                                                       const FlagLidaConciliacao& lida) {
    ExigirEmpresa(selecao.empresa);
    const auto* coluna = ColunaFlagRegistroConciliacao(lado);
    return ExecutarComValores(fmt::format("update LCTOCTB set {0} = :flagNovaRegConcil where CODIGOEMPRESA = "
                                          ":empresaRegConcil{1} and ({2})",
                                          coluna, CondicaoFlagLidaRegistroConciliacao(coluna, lida),
                                          selecao.condicao),
                              {{"flagNovaRegConcil", Variant(TextoFlagRegistroConciliacao(flag))},
                               {"empresaRegConcil", Variant(selecao.empresa)},
                               {"flagLidaRegConcil", Variant(lida.valor)}},
                              selecao.valores);
}

// The caller's query must supply CHAVELCTOCTB and CONTACTB. Grouping by entry leaves one row per
// entry to update from, and max gathers its accounts: an entry debiting 10 and crediting 20,
// listed with both, gets DEB = 1 and CRED = 1 and has both sides opened, while one with 10 on both
// sides opens only the debit. Entries whose chosen sides are already '0' are skipped and not
// counted; a null flag is rewritten to '0'.
std::int64_t RegistroConciliacaoExtrato::AbrirPelaConta(const ParesLctoContaConciliacao& pares) {
    ExigirEmpresa(pares.empresa);
    return ExecutarComValores(
        fmt::format(
            "update LCTOCTB set LCTOCONCILDEB = case when Q.DEB = 1 then '0' else LCTOCTB.LCTOCONCILDEB end, "
            "LCTOCONCILCRED = case when Q.CRED = 1 then '0' else LCTOCTB.LCTOCONCILCRED end from (select "
            "P.CHAVELCTOCTB, max(case when P.CONTACTB = E.CONTACTBDEB then 1 else 0 end) DEB, max(case when "
            "P.CONTACTB = E.CONTACTBCRED and coalesce(E.CONTACTBDEB, 0) <> E.CONTACTBCRED then 1 else 0 end) "
            "CRED from ({}) P join LCTOCTB E on E.CODIGOEMPRESA = :empresaRegConcil and E.CHAVELCTOCTB = "
            "P.CHAVELCTOCTB group by P.CHAVELCTOCTB) Q where LCTOCTB.CODIGOEMPRESA = :empresaRegConcil and "
            "LCTOCTB.CHAVELCTOCTB = Q.CHAVELCTOCTB and ((Q.DEB = 1 and "
            "coalesce(LCTOCTB.LCTOCONCILDEB, '') <> '0') or (Q.CRED = 1 and "
            "coalesce(LCTOCTB.LCTOCONCILCRED, '') <> '0'))",
            pares.consulta),
        {{"empresaRegConcil", Variant(pares.empresa)}}, pares.valores);
}

} // namespace fw
