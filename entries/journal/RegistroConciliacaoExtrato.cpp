#include "entries/journal/RegistroConciliacaoExtrato.h"

#include "framework/base/Texto.h"
#include "framework/db/ArrayPostgres.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace vorn {
namespace {

// Keys per statement of a set-wise mark: far below every driver's limit of bound values.
constexpr std::size_t kChavesPorComandoRegistroConciliacao = 500;

// The flag column of a named side; a side by the account needs the account, which only the line's
// operations have.
const char* ColunaFlagRegistroConciliacao(LadoConciliacao lado) {
    switch (lado) {
    case LadoConciliacao::Debito:
        return "LCTOCONCILDEB";
    case LadoConciliacao::Credito:
        return "LCTOCONCILCRED";
    case LadoConciliacao::PelaConta:
        break;
    }
    throw std::logic_error("RegistroConciliacaoExtrato: lado sem coluna");
}

// The condition on the flag that `lida` asks for, its value (if any) bound as :flagLidaRegConcil.
std::string CondicaoFlagLidaRegistroConciliacao(const char* coluna, const FlagLidaConciliacao& lida) {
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

std::string TextoFlagRegistroConciliacao(FlagConciliacao flag) {
    return std::string(1, static_cast<char>(flag));
}

std::vector<fw::Variant> ValoresLinhaRegistroConciliacao(const LinhaRegistroConciliacao& l) {
    return {fw::Variant(l.empresa), fw::Variant(l.estab), fw::Variant(l.conta), fw::Variant(l.data),
            fw::Variant(l.sequencia)};
}

std::string CondicaoLinhaRegistroConciliacao(const TabelasRegistroConciliacao& t) {
    return fmt::format(
        "CODIGOEMPRESA = :empresa and CODIGOESTAB = :estab and CONTACTB = :conta and {} = :data "
        "and {} = :seq",
        t.colunaData, t.colunaSequencia);
}

// The entry's side on the account, while it is open.
std::string CondicaoTomarLctoRegistroConciliacao(const char* flag, const char* contaLado, bool foraDoDebito) {
    return fmt::format("CHAVELCTOCTB = :chaveRegConcil and {0} = :contaRegConcil{1} and {2}", contaLado,
                       foraDoDebito ? " and coalesce(CONTACTBDEB, 0) <> :contaRegConcil" : "",
                       CondicaoFlagAbertaConciliacao(flag));
}

std::vector<AtribuicaoLctoCtb> AtribuirFlagRegistroConciliacao(const char* coluna, std::string expressao) {
    return {{coluna, std::move(expressao)}};
}

// A selection's values with the new flag (:flagNovaRegConcil) and the flag read (:flagLidaRegConcil).
std::vector<std::pair<std::string, fw::Variant>>
ValoresFlagRegistroConciliacao(FlagConciliacao flag, const FlagLidaConciliacao& lida,
                               std::vector<std::pair<std::string, fw::Variant>> valores) {
    valores.emplace_back("flagNovaRegConcil", fw::Variant(TextoFlagRegistroConciliacao(flag)));
    valores.emplace_back("flagLidaRegConcil", fw::Variant(lida.valor));
    return valores;
}

// A column of a block's pairs: its parameter's name, its type on PostgreSQL and each pair's value.
struct ColunaParesRegistroConciliacao {
    char parametro;
    const char* tipo;
    std::vector<fw::Variant> valores;
};

// A block's pairs as rows a statement reads ("in (...)", "insert ... <rows>") and their values in the order
// the text names them. On PostgreSQL one array per column, unnested: one short statement whatever the
// block's size, which the planner joins by the key (a long list of row values is planned and scanned per
// row far slower). On SQLite a list of row values.
struct LinhasParesRegistroConciliacao {
    std::string linhas;
    std::vector<std::pair<std::string, fw::Variant>> valores;
};

LinhasParesRegistroConciliacao
ParesComoLinhasRegistroConciliacao(fw::Dialeto dialeto,
                                   const std::vector<ColunaParesRegistroConciliacao>& colunas) {
    LinhasParesRegistroConciliacao r;
    if (dialeto == fw::Dialeto::PostgreSQL) {
        for (const auto& c : colunas) {
            fw::ArrayPostgres array;
            for (const auto& v : c.valores)
                array.Adicionar(v.AsString());
            const auto nome = std::string(1, c.parametro);
            r.linhas += fmt::format("{}cast(:{} as {}[])", r.linhas.empty() ? "select * from unnest(" : ", ",
                                    nome, c.tipo);
            r.valores.emplace_back(nome, fw::Variant(array.Texto()));
        }
        r.linhas += ")";
        return r;
    }
    const auto n = colunas.empty() ? 0 : colunas.front().valores.size();
    r.linhas = "values ";
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < colunas.size(); ++c) {
            const auto nome = fmt::format("{}{}", colunas[c].parametro, i);
            r.linhas += fmt::format("{}:{}{}", c == 0 ? (i == 0 ? "(" : "), (") : ", ", nome,
                                    i + 1 == n && c + 1 == colunas.size() ? ")" : "");
            r.valores.emplace_back(nome, colunas[c].valores[i]);
        }
    return r;
}

std::vector<fw::Variant>
SoValoresRegistroConciliacao(std::vector<std::pair<std::string, fw::Variant>> nomeados) {
    std::vector<fw::Variant> valores;
    valores.reserve(nomeados.size());
    for (auto& v : nomeados)
        valores.push_back(std::move(v.second));
    return valores;
}

} // namespace

std::string CondicaoFlagAbertaConciliacao(std::string_view coluna) {
    return fmt::format("coalesce({}, '0') in ('0', '')", coluna);
}

bool FlagAbertaConciliacao(std::string_view flag) {
    const auto t = fw::Trim(flag);
    return t.empty() || t == "0";
}

bool ValoresConciliacaoConferem(const fw::Decimal& somaLctos, const fw::Decimal& valorExtrato) {
    return RoundValor(somaLctos, 2) == RoundValor(valorExtrato, 2);
}

RegistroConciliacaoExtrato::RegistroConciliacaoExtrato(fw::Sessao& sessao,
                                                       const TabelasRegistroConciliacao& tabelas)
    : sessao_(sessao), con_(sessao.GetConexao()), escritor_(sessao), tabelas_(tabelas) {}

RegistroConciliacaoExtrato::~RegistroConciliacaoExtrato() = default;

fw::Comando& RegistroConciliacaoExtrato::Preparado(std::unique_ptr<fw::Comando>& cmd,
                                                   const std::string& sql) {
    if (!cmd) cmd = con_.Preparar(sql);
    return *cmd;
}

std::int64_t
RegistroConciliacaoExtrato::AlterarFlags(int empresa, std::string condicao,
                                         std::vector<std::pair<std::string, fw::Variant>> valores,
                                         std::vector<AtribuicaoLctoCtb> atribuicoes, std::string de) {
    return escritor_.Alterar(OperacaoLctoCtb::Conciliacao,
                             SelecaoLctoCtb{empresa, std::move(condicao), std::move(valores), std::move(de)},
                             atribuicoes);
}

TnAlteracaoPreparadaLctoCtb&
RegistroConciliacaoExtrato::TomarLado(std::unique_ptr<TnAlteracaoPreparadaLctoCtb>& lado, const char* flag,
                                      const char* contaLado, bool foraDoDebito) {
    if (!lado)
        lado = std::make_unique<TnAlteracaoPreparadaLctoCtb>(
            sessao_, OperacaoLctoCtb::Conciliacao,
            CondicaoTomarLctoRegistroConciliacao(flag, contaLado, foraDoDebito),
            AtribuirFlagRegistroConciliacao(flag, "'2'"));
    return *lado;
}

std::optional<LctoLidoConciliacao> RegistroConciliacaoExtrato::LerLcto(const LctoRegistroConciliacao& lcto,
                                                                       std::int64_t conta) {
    const auto rs = con_.ExecuteQuery("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, "
                                      "LCTOCONCILCRED from LCTOCTB where CODIGOEMPRESA = :empresa and "
                                      "CHAVELCTOCTB = :chave",
                                      {fw::Variant(lcto.empresa), fw::Variant(lcto.chave)});
    if (rs->RecordCount() == 0) return std::nullopt;
    const auto contaLado = [&](int c) {
        return rs->Valor(0, c).IsNull() ? std::int64_t{0} : rs->Valor(0, c).AsInt64();
    };
    LctoLidoConciliacao lido;
    lido.tocaConta = contaLado(0) == conta || contaLado(1) == conta;
    lido.debito = contaLado(0) == conta;
    const auto& flag = rs->Valor(0, lido.debito ? 3 : 4);
    lido.aberto = flag.IsNull() || FlagAbertaConciliacao(flag.AsString());
    lido.valor = rs->Valor(0, 2).IsNull() ? fw::Decimal() : rs->Valor(0, 2).AsDecimal();
    lido.valorAssinado = lido.debito ? lido.valor : -lido.valor;
    return lido;
}

bool RegistroConciliacaoExtrato::TomarLinha(const LinhaRegistroConciliacao& linha,
                                            std::optional<std::int64_t> chaveLcto) {
    sessao_.ExigirEmpresa(linha.empresa);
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
    if (nomeia) valores.insert(valores.begin(), fw::Variant(*chaveLcto));
    cmd.BindTodos(valores);
    return cmd.Executar() == 1;
}

bool RegistroConciliacaoExtrato::TomarLcto(const LctoRegistroConciliacao& lcto, std::int64_t conta,
                                           LadoConciliacao lado) {
    const auto executar = [&](TnAlteracaoPreparadaLctoCtb& alteracao) {
        return alteracao.Alterar(lcto.empresa, {{"chaveRegConcil", fw::Variant(lcto.chave)},
                                                {"contaRegConcil", fw::Variant(conta)}}) == 1;
    };
    auto& debito = TomarLado(debito_, "LCTOCONCILDEB", "CONTACTBDEB", false);
    if (lado == LadoConciliacao::Debito) return executar(debito);
    if (lado == LadoConciliacao::Credito)
        return executar(TomarLado(credito_, "LCTOCONCILCRED", "CONTACTBCRED", false));
    // By the account: the debit side when the account is there, else the credit side of an entry that does
    // not debit it.
    return executar(debito) || executar(TomarLado(creditoPelaConta_, "LCTOCONCILCRED", "CONTACTBCRED", true));
}

void RegistroConciliacaoExtrato::Relacionar(const LinhaRegistroConciliacao& linha,
                                            const LctoRegistroConciliacao& lcto) {
    sessao_.ExigirEmpresa(linha.empresa);
    sessao_.ExigirEmpresa(lcto.empresa);
    auto& cmd = Preparado(
        relacao_, fmt::format("insert into {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, CHAVELCTOCTB) "
                              "values (:empresa, :estab, :conta, :data, :seq, :chave)",
                              tabelas_.tabelaRelacao, tabelas_.colunaData, tabelas_.colunaSequencia));
    auto valores = ValoresLinhaRegistroConciliacao(linha);
    valores.emplace_back(lcto.chave);
    cmd.BindTodos(valores);
    cmd.Executar();
}

std::int64_t
RegistroConciliacaoExtrato::TomarLctosDosPares(const std::vector<ParRegistroConciliacao>& pares) {
    // The writer's selection is one company's entries: one pair of statements per company of the block.
    std::map<int, std::vector<const ParRegistroConciliacao*>> porEmpresa;
    for (const auto& p : pares)
        porEmpresa[p.lcto.empresa].push_back(&p);
    std::int64_t tomados = 0;
    for (const auto& grupo : porEmpresa) {
        const int empresa = grupo.first;
        const auto& daEmpresa = grupo.second;
        ColunaParesRegistroConciliacao chaves{'k', "bigint", {}};
        ColunaParesRegistroConciliacao contas{'c', "bigint", {}};
        for (const auto* p : daEmpresa) {
            chaves.valores.emplace_back(p->lcto.chave);
            contas.valores.emplace_back(p->linha.conta);
        }
        const auto conjunto = ParesComoLinhasRegistroConciliacao(con_.GetDialeto(), {chaves, contas});
        // By the account, as TomarLcto takes it: the debit side where the account is, else the credit side.
        const auto lado = [&](const char* flag, const char* contaLado, const char* outro) {
            return AlterarFlags(empresa,
                                fmt::format("{}{} and (CHAVELCTOCTB, {}) in ({})",
                                            CondicaoFlagAbertaConciliacao(flag), outro, contaLado,
                                            conjunto.linhas),
                                conjunto.valores, AtribuirFlagRegistroConciliacao(flag, "'2'"));
        };
        tomados += lado("LCTOCONCILDEB", "CONTACTBDEB", "") +
                   lado("LCTOCONCILCRED", "CONTACTBCRED", " and coalesce(CONTACTBDEB, 0) <> CONTACTBCRED");
    }
    return tomados;
}

bool RegistroConciliacaoExtrato::TomarPares(const std::vector<ParRegistroConciliacao>& pares) {
    if (pares.empty()) return true;
    for (const auto& p : pares) {
        sessao_.ExigirEmpresa(p.linha.empresa);
        sessao_.ExigirEmpresa(p.lcto.empresa);
    }
    const auto n = static_cast<std::int64_t>(pares.size());
    const auto& t = tabelas_;
    std::vector<ColunaParesRegistroConciliacao> colunas{{'e', "bigint", {}},
                                                        {'b', "bigint", {}},
                                                        {'c', "bigint", {}},
                                                        {'d', "date", {}},
                                                        {'s', "bigint", {}}};
    for (const auto& p : pares) {
        auto valores = ValoresLinhaRegistroConciliacao(p.linha);
        for (std::size_t c = 0; c < colunas.size(); ++c)
            colunas[c].valores.push_back(std::move(valores[c]));
    }
    const auto colunasLinha =
        fmt::format("CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}", t.colunaData, t.colunaSequencia);
    const auto linhas = ParesComoLinhasRegistroConciliacao(con_.GetDialeto(), colunas);
    const auto linhaTomada = con_.ExecuteDirect(
        fmt::format("update {} set CONCILLCTOCTB = '1' where coalesce(CONCILLCTOCTB, '0') <> '1' and ({}) in "
                    "({})",
                    t.tabelaLinha, colunasLinha, linhas.linhas),
        SoValoresRegistroConciliacao(linhas.valores));
    if (linhaTomada != n) return false;
    if (TomarLctosDosPares(pares) != n) return false;
    colunas.push_back({'k', "bigint", {}});
    for (const auto& p : pares)
        colunas.back().valores.emplace_back(p.lcto.chave);
    const auto relacoes = ParesComoLinhasRegistroConciliacao(con_.GetDialeto(), colunas);
    con_.ExecuteDirect(
        fmt::format("insert into {} ({}, CHAVELCTOCTB) {}", t.tabelaRelacao, colunasLinha, relacoes.linhas),
        SoValoresRegistroConciliacao(relacoes.valores));
    return true;
}

bool RegistroConciliacaoExtrato::AbrirLinha(const LinhaRegistroConciliacao& linha) {
    sessao_.ExigirEmpresa(linha.empresa);
    return con_.ExecuteDirect(
               fmt::format("update {} set CONCILLCTOCTB = '0' where {} and CONCILLCTOCTB = '1'",
                           tabelas_.tabelaLinha, CondicaoLinhaRegistroConciliacao(tabelas_)),
               ValoresLinhaRegistroConciliacao(linha)) == 1;
}

bool RegistroConciliacaoExtrato::MarcarLcto(const LctoRegistroConciliacao& lcto, LadoConciliacao lado,
                                            FlagConciliacao flag, const FlagLidaConciliacao& lida) {
    const auto* coluna = ColunaFlagRegistroConciliacao(lado);
    return AlterarFlags(
               lcto.empresa,
               "CHAVELCTOCTB = :chaveRegConcil" + CondicaoFlagLidaRegistroConciliacao(coluna, lida),
               ValoresFlagRegistroConciliacao(flag, lida, {{"chaveRegConcil", fw::Variant(lcto.chave)}}),
               AtribuirFlagRegistroConciliacao(coluna, ":flagNovaRegConcil")) == 1;
}

std::int64_t RegistroConciliacaoExtrato::MarcarLctos(int empresa, LadoConciliacao lado,
                                                     const std::vector<std::int64_t>& chaves,
                                                     FlagConciliacao flag, const FlagLidaConciliacao& lida) {
    sessao_.ExigirEmpresa(empresa);
    const auto* coluna = ColunaFlagRegistroConciliacao(lado);
    std::int64_t total = 0;
    for (std::size_t inicio = 0; inicio < chaves.size(); inicio += kChavesPorComandoRegistroConciliacao) {
        const auto fim = std::min(chaves.size(), inicio + kChavesPorComandoRegistroConciliacao);
        std::vector<std::pair<std::string, fw::Variant>> valores;
        std::string nomes;
        for (auto i = inicio; i < fim; ++i) {
            const auto nome = fmt::format("chave{}", i - inicio);
            nomes += fmt::format("{}:{}", i == inicio ? "" : ", ", nome);
            valores.emplace_back(nome, fw::Variant(chaves[i]));
        }
        total += AlterarFlags(
            empresa,
            fmt::format("CHAVELCTOCTB in ({}){}", nomes, CondicaoFlagLidaRegistroConciliacao(coluna, lida)),
            ValoresFlagRegistroConciliacao(flag, lida, std::move(valores)),
            AtribuirFlagRegistroConciliacao(coluna, ":flagNovaRegConcil"));
    }
    return total;
}

std::int64_t RegistroConciliacaoExtrato::MarcarSelecao(const SelecaoLctosConciliacao& selecao,
                                                       LadoConciliacao lado, FlagConciliacao flag,
                                                       const FlagLidaConciliacao& lida) {
    const auto* coluna = ColunaFlagRegistroConciliacao(lado);
    return AlterarFlags(
        selecao.empresa,
        fmt::format("({}){}", selecao.condicao, CondicaoFlagLidaRegistroConciliacao(coluna, lida)),
        ValoresFlagRegistroConciliacao(flag, lida,
                                       NomearValoresLctoCtb(con_, selecao.condicao, selecao.valores)),
        AtribuirFlagRegistroConciliacao(coluna, ":flagNovaRegConcil"));
}

std::int64_t RegistroConciliacaoExtrato::AbrirPelaConta(const ParesLctoContaConciliacao& pares) {
    auto valores = NomearValoresLctoCtb(con_, pares.consulta, pares.valores);
    valores.emplace_back("empresaRegConcil", fw::Variant(pares.empresa));
    return AlterarFlags(
        pares.empresa,
        "LCTOCTB.CHAVELCTOCTB = Q.CHAVELCTOCTB and ((Q.DEB = 1 and coalesce(LCTOCTB.LCTOCONCILDEB, '') <> "
        "'0') "
        "or (Q.CRED = 1 and coalesce(LCTOCTB.LCTOCONCILCRED, '') <> '0'))",
        std::move(valores),
        {{"LCTOCONCILDEB", "case when Q.DEB = 1 then '0' else LCTOCTB.LCTOCONCILDEB end"},
         {"LCTOCONCILCRED", "case when Q.CRED = 1 then '0' else LCTOCTB.LCTOCONCILCRED end"}},
        fmt::format(
            "(select P.CHAVELCTOCTB, max(case when P.CONTACTB = E.CONTACTBDEB then 1 else 0 end) DEB, "
            "max(case when P.CONTACTB = E.CONTACTBCRED and coalesce(E.CONTACTBDEB, 0) <> E.CONTACTBCRED "
            "then 1 else 0 end) CRED from ({}) P join LCTOCTB E on E.CODIGOEMPRESA = :empresaRegConcil "
            "and E.CHAVELCTOCTB = P.CHAVELCTOCTB group by P.CHAVELCTOCTB) Q",
            pares.consulta));
}

} // namespace vorn
