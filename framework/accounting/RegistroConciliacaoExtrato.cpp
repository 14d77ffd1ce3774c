#include "framework/accounting/RegistroConciliacaoExtrato.h"

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <vector>

namespace fw {
namespace {

std::vector<Variant> ValoresLinhaRegistroConciliacao(const LinhaRegistroConciliacao& l) {
    return {Variant(l.empresa), Variant(l.estab), Variant(l.conta), Variant(l.data), Variant(l.sequencia)};
}

std::string CondicaoLinhaRegistroConciliacao(const TabelasRegistroConciliacao& t) {
    return fmt::format(
        "CODIGOEMPRESA = :empresa and CODIGOESTAB = :estab and CONTACTB = :conta and {} = :data "
        "and {} = :seq",
        t.colunaData, t.colunaSequencia);
}

// A flag never set counts as open.
std::string TomarLctoRegistroConciliacao(const char* flag, const char* contaLado, bool foraDoDebito) {
    return fmt::format(
        "update LCTOCTB set {0} = '2' where CODIGOEMPRESA = :empresa and CHAVELCTOCTB = :chave "
        "and {1} = :conta{2} and coalesce({0}, '0') = '0'",
        flag, contaLado, foraDoDebito ? " and coalesce(CONTACTBDEB, 0) <> :conta" : "");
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
    std::string texto;
    for (const auto& c : colunas)
        texto += fmt::format("{}{}", texto.empty() ? "(" : ", ", c.coluna);
    texto += ") in (values ";
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < colunas.size(); ++c) {
            const auto parametro = fmt::format(":{}{}", colunas[c].parametro, i);
            texto += fmt::format("{}{}{}", c == 0 ? (i == 0 ? "(" : "), (") : ", ",
                                 i == 0 && dialeto == Dialeto::PostgreSQL
                                     ? fmt::format("cast({} as {})", parametro, colunas[c].tipo)
                                     : parametro,
                                 i + 1 == n && c + 1 == colunas.size() ? "))" : "");
        }
    return texto;
}

} // namespace

bool ValoresConciliacaoConferem(const Decimal& somaLctos, const Decimal& valorExtrato) {
    return RoundValor(somaLctos, 2) == RoundValor(valorExtrato, 2);
}

RegistroConciliacaoExtrato::RegistroConciliacaoExtrato(Conexao& con,
                                                       const TabelasRegistroConciliacao& tabelas)
    : con_(con), tabelas_(tabelas) {}

RegistroConciliacaoExtrato::~RegistroConciliacaoExtrato() = default;

Comando& RegistroConciliacaoExtrato::Preparado(std::unique_ptr<Comando>& cmd, const std::string& sql) {
    if (!cmd) cmd = con_.Preparar(sql);
    return *cmd;
}

std::optional<LctoLidoConciliacao> RegistroConciliacaoExtrato::LerLcto(const LctoRegistroConciliacao& lcto,
                                                                       std::int64_t conta) {
    const auto rs = con_.ExecuteQuery("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, "
                                      "LCTOCONCILCRED from LCTOCTB where CODIGOEMPRESA = :empresa and "
                                      "CHAVELCTOCTB = :chave",
                                      {Variant(lcto.empresa), Variant(lcto.chave)});
    if (rs->RecordCount() == 0) return std::nullopt;
    const auto contaLado = [&](int c) {
        return rs->Valor(0, c).IsNull() ? std::int64_t{0} : rs->Valor(0, c).AsInt64();
    };
    LctoLidoConciliacao lido;
    lido.tocaConta = contaLado(0) == conta || contaLado(1) == conta;
    lido.debito = contaLado(0) == conta;
    const auto& flag = rs->Valor(0, lido.debito ? 3 : 4);
    lido.aberto = flag.IsNull() || flag.AsString().empty() || flag.AsString() == "0";
    lido.valor = rs->Valor(0, 2).IsNull() ? Decimal() : rs->Valor(0, 2).AsDecimal();
    lido.valorAssinado = lido.debito ? lido.valor : -lido.valor;
    return lido;
}

bool RegistroConciliacaoExtrato::TomarLinha(const LinhaRegistroConciliacao& linha,
                                            std::optional<std::int64_t> chaveLcto) {
    auto valores = ValoresLinhaRegistroConciliacao(linha);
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
    if (nomeia) valores.insert(valores.begin(), Variant(*chaveLcto));
    cmd.BindTodos(valores);
    return cmd.Executar() == 1;
}

bool RegistroConciliacaoExtrato::TomarLcto(const LctoRegistroConciliacao& lcto, std::int64_t conta,
                                           LadoConciliacao lado) {
    const std::vector<Variant> valores{Variant(lcto.empresa), Variant(lcto.chave), Variant(conta)};
    const auto executar = [&](Comando& cmd) {
        cmd.BindTodos(valores);
        return cmd.Executar() == 1;
    };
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

void RegistroConciliacaoExtrato::Relacionar(const LinhaRegistroConciliacao& linha,
                                            const LctoRegistroConciliacao& lcto) {
    auto& cmd = Preparado(
        relacao_, fmt::format("insert into {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, CHAVELCTOCTB) "
                              "values (:empresa, :estab, :conta, :data, :seq, :chave)",
                              tabelas_.tabelaRelacao, tabelas_.colunaData, tabelas_.colunaSequencia));
    auto valores = ValoresLinhaRegistroConciliacao(linha);
    valores.emplace_back(lcto.chave);
    cmd.BindTodos(valores);
    cmd.Executar();
}

bool RegistroConciliacaoExtrato::TomarPares(const std::vector<ParRegistroConciliacao>& pares) {
    if (pares.empty()) return true;
    const auto n = pares.size();
    const auto& t = tabelas_;
    std::vector<Variant> linhas;
    std::vector<Variant> lctos;
    std::vector<Variant> relacoes;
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
            fmt::format("update LCTOCTB set {} = '2' where coalesce({}, '0') = '0'{} and {}", flag, flag,
                        outro,
                        FiltroParesRegistroConciliacao(dialeto,
                                                       {{"CODIGOEMPRESA", 'e', "bigint"},
                                                        {"CHAVELCTOCTB", 'k', "bigint"},
                                                        {contaLado, 'c', "bigint"}},
                                                       n)),
            lctos);
    };
    const auto lctosTomados =
        lado("LCTOCONCILDEB", "CONTACTBDEB", "") +
        lado("LCTOCONCILCRED", "CONTACTBCRED", " and coalesce(CONTACTBDEB, 0) <> CONTACTBCRED");
    if (lctosTomados != static_cast<std::int64_t>(n)) return false;
    std::string valores;
    for (std::size_t i = 0; i < n; ++i)
        valores += fmt::format("{0}(:e{1}, :b{1}, :c{1}, :d{1}, :s{1}, :k{1})", i == 0 ? "" : ", ", i);
    con_.ExecuteDirect(
        fmt::format("insert into {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, CHAVELCTOCTB) "
                    "values {}",
                    t.tabelaRelacao, t.colunaData, t.colunaSequencia, valores),
        relacoes);
    return true;
}

bool RegistroConciliacaoExtrato::AbrirLinha(const LinhaRegistroConciliacao& linha) {
    return con_.ExecuteDirect(
               fmt::format("update {} set CONCILLCTOCTB = '0' where {} and CONCILLCTOCTB = '1'",
                           tabelas_.tabelaLinha, CondicaoLinhaRegistroConciliacao(tabelas_)),
               ValoresLinhaRegistroConciliacao(linha)) == 1;
}

} // namespace fw
