#include "result_screens/VornConstrutorConsultaPersonalizada_U.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace vorn {
namespace {

constexpr const char* kParamConsultaPersonalizada = "pDefinicao";

enum class TipoColunaConsultaPersonalizada { Inteiro, Valor, Data, Texto };

struct ColunaConsultaPersonalizada {
    const char* nome;
    const char* caption;
    TipoColunaConsultaPersonalizada tipo;
};

enum class LadoConsultaPersonalizada { Debito, Credito, Cadastro };

struct TabelaConsultaPersonalizada {
    const char* chave;
    const char* tabela;
    const char* grupo;
    LadoConsultaPersonalizada lado;
    const char* descricao;
    bool lctoCtb;   // the entry table of its side
    bool gerencial; // the cost-centre lines of its side
    bool temEmpresa;
    std::vector<ColunaConsultaPersonalizada> colunas;
};

using TC = TipoColunaConsultaPersonalizada;

std::vector<ColunaConsultaPersonalizada> ColunasLctoConsultaPersonalizada() {
    return {{"CHAVELCTOCTB", "Sequência", TC::Inteiro},     {"DATALCTOCTB", "Data", TC::Data},
            {"CODIGOESTAB", "Filial", TC::Inteiro},         {"CONTACTBDEB", "Conta Débito", TC::Inteiro},
            {"CONTACTBCRED", "Conta Crédito", TC::Inteiro}, {"VALORLCTOCTB", "Valor", TC::Valor},
            {"CODIGOHISTCTB", "Histórico", TC::Inteiro},    {"COMPLHIST", "Complemento", TC::Texto},
            {"CODIGOORIGLCTOCTB", "Origem", TC::Texto},     {"CODIGOLOTECTB", "Lote", TC::Inteiro},
            {"TRANSCTB", "Transação", TC::Inteiro},         {"TIPOLANCAMENTO", "Tipo Lançamento", TC::Texto},
            {"NUMERODCTO", "Número Documento", TC::Texto},  {"CODIGOUSUARIO", "Usuário", TC::Inteiro}};
}

std::vector<ColunaConsultaPersonalizada> ColunasGerConsultaPersonalizada() {
    return {{"CHAVELCTOCTB", "Sequência", TC::Inteiro},
            {"NATURLCTOCTB", "Natureza", TC::Inteiro},
            {"CODIGOCENTROCUSTO", "Centro de Custo", TC::Inteiro},
            {"CONTACTB", "Conta", TC::Inteiro},
            {"DATALCTOCTB", "Data", TC::Data},
            {"VALORLCTOGER", "Valor Gerencial", TC::Valor}};
}

const std::vector<TabelaConsultaPersonalizada>& CatalogoConsultaPersonalizada() {
    using L = LadoConsultaPersonalizada;
    static const std::vector<TabelaConsultaPersonalizada> catalogo{
        {"LctoCtbDeb", "LCTOCTB", "Lançamentos", L::Debito, "Lançamento a Débito", true, false, true,
         ColunasLctoConsultaPersonalizada()},
        {"LctoGerDeb", "LCTOGER", "Lançamentos", L::Debito, "Gerenciais a Débito", false, true, true,
         ColunasGerConsultaPersonalizada()},
        {"LctoCtbCred", "LCTOCTB", "Lançamentos", L::Credito, "Lançamento a Crédito", true, false, true,
         ColunasLctoConsultaPersonalizada()},
        {"LctoGerCred", "LCTOGER", "Lançamentos", L::Credito, "Gerenciais a Crédito", false, true, true,
         ColunasGerConsultaPersonalizada()},
        {"PlanoEspec",
         "PLANOESPEC",
         "Cadastros",
         L::Cadastro,
         "Plano de Contas",
         false,
         false,
         true,
         {{"CONTACTB", "Conta", TC::Inteiro},
          {"CLASSIFCONTA", "Classificação", TC::Texto},
          {"DESCRCONTA", "Descrição Conta", TC::Texto},
          {"TIPOCONTA", "Tipo Conta", TC::Inteiro}}},
        {"HistoricoCtb",
         "HISTORICOCTB",
         "Cadastros",
         L::Cadastro,
         "Históricos",
         false,
         false,
         false,
         {{"CODIGOHISTCTB", "Código Histórico", TC::Inteiro},
          {"DESCRHISTCTB", "Descrição Histórico", TC::Texto}}},
        {"CentroCusto",
         "CENTROCUSTO",
         "Cadastros",
         L::Cadastro,
         "Centros de Custo",
         false,
         false,
         true,
         {{"CODIGOCENTROCUSTO", "Centro de Custo", TC::Inteiro},
          {"DESCRCENTROCUSTO", "Descrição Centro de Custo", TC::Texto}}},
    };
    return catalogo;
}

const char* TextoLadoConsultaPersonalizada(LadoConsultaPersonalizada lado) {
    switch (lado) {
    case LadoConsultaPersonalizada::Debito:
        return "Débito";
    case LadoConsultaPersonalizada::Credito:
        return "Crédito";
    default:
        return "Cadastro";
    }
}

// The entry's account of the table's own side: a debit-side table keeps to CONTACTBDEB whatever the other
// tables of the query are.
const char* ContaLadoConsultaPersonalizada(LadoConsultaPersonalizada lado) {
    return lado == LadoConsultaPersonalizada::Credito ? "CONTACTBCRED" : "CONTACTBDEB";
}

struct UsadaConsultaPersonalizada {
    const TabelaConsultaPersonalizada* tabela;
    std::string alias;
};

[[noreturn]] void RecusarConsultaPersonalizada(const std::string& texto) {
    throw fw::EnParam(kParamConsultaPersonalizada, texto);
}

const TabelaConsultaPersonalizada& AcharTabelaConsultaPersonalizada(const std::string& chave) {
    const auto& catalogo = CatalogoConsultaPersonalizada();
    const auto it =
        std::find_if(catalogo.begin(), catalogo.end(), [&](const auto& t) { return chave == t.chave; });
    if (it == catalogo.end())
        RecusarConsultaPersonalizada(
            fmt::format("A tabela \"{}\" não pode ser consultada.", fw::TrechoParaMensagem(chave)));
    return *it;
}

// The join of `b` to `a` by the catalogue, or nothing when the two do not meet.
std::optional<std::string> JuncaoConsultaPersonalizada(const UsadaConsultaPersonalizada& a,
                                                       const UsadaConsultaPersonalizada& b) {
    const auto& ta = *a.tabela;
    const auto& tb = *b.tabela;
    const bool aLcto = ta.lctoCtb || ta.gerencial;
    const bool bLcto = tb.lctoCtb || tb.gerencial;
    if (aLcto && bLcto)
        return fmt::format("{1}.CODIGOEMPRESA = {0}.CODIGOEMPRESA and {1}.CHAVELCTOCTB = {0}.CHAVELCTOCTB",
                           a.alias, b.alias);
    const auto cadastro = [](const UsadaConsultaPersonalizada& l,
                             const UsadaConsultaPersonalizada& c) -> std::optional<std::string> {
        const std::string nome = c.tabela->chave;
        const bool lcto = l.tabela->lctoCtb;
        if (nome == "PlanoEspec")
            return fmt::format("{1}.CODIGOEMPRESA = {0}.CODIGOEMPRESA and {1}.CONTACTB = {0}.{2}", l.alias,
                               c.alias, lcto ? ContaLadoConsultaPersonalizada(l.tabela->lado) : "CONTACTB");
        if (nome == "HistoricoCtb" && lcto)
            return fmt::format("{1}.CODIGOHISTCTB = {0}.CODIGOHISTCTB", l.alias, c.alias);
        if (nome == "CentroCusto" && l.tabela->gerencial)
            return fmt::format(
                "{1}.CODIGOEMPRESA = {0}.CODIGOEMPRESA and {1}.CODIGOCENTROCUSTO = {0}.CODIGOCENTROCUSTO",
                l.alias, c.alias);
        return std::nullopt;
    };
    if (aLcto && !bLcto) return cadastro(a, b);
    if (bLcto && !aLcto) return cadastro(b, a);
    return std::nullopt;
}

const ColunaConsultaPersonalizada& AcharColunaConsultaPersonalizada(const TabelaConsultaPersonalizada& tabela,
                                                                    const std::string& nome) {
    const auto it = std::find_if(tabela.colunas.begin(), tabela.colunas.end(),
                                 [&](const auto& c) { return fw::MaiusculaASCII(nome) == c.nome; });
    if (it == tabela.colunas.end())
        RecusarConsultaPersonalizada(fmt::format("A coluna \"{}\" não pode ser consultada em {}.",
                                                 fw::TrechoParaMensagem(nome), tabela.descricao));
    return *it;
}

fw::Variant ValorConsultaPersonalizada(const ColunaConsultaPersonalizada& coluna, const std::string& texto) {
    const auto t = fw::Trim(texto);
    const auto recusar = [&]() -> fw::Variant {
        RecusarConsultaPersonalizada(fmt::format("O valor \"{}\" não serve para a coluna {}.",
                                                 fw::TrechoParaMensagem(texto), coluna.caption));
    };
    switch (coluna.tipo) {
    case TC::Inteiro: {
        std::int64_t v = 0;
        const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc{} || p != t.data() + t.size()) return recusar();
        return fw::Variant(v);
    }
    case TC::Valor: {
        std::string ponto = t;
        std::erase(ponto, '.');
        std::replace(ponto.begin(), ponto.end(), ',', '.');
        try {
            return fw::Variant(fw::Decimal::Parse(t.find(',') != std::string::npos ? ponto : t));
        } catch (const std::exception&) {
            return recusar();
        }
    }
    case TC::Data: {
        const auto d = fw::Data::TryParse(t);
        if (!d) return recusar();
        return fw::Variant(*d);
    }
    default:
        return fw::Variant(texto);
    }
}

std::string TextoJsonConsultaPersonalizada(const nlohmann::json& item, const char* membro) {
    if (!item.is_object() || !item.contains(membro))
        RecusarConsultaPersonalizada(fmt::format("A definição da consulta não informa \"{}\".", membro));
    const auto& v = item.at(membro);
    return v.is_string() ? v.get<std::string>() : v.dump();
}

} // namespace

nlohmann::json TVornConstrutorConsultaPersonalizada::Catalogo() {
    auto tabelas = nlohmann::json::array();
    for (const auto& t : CatalogoConsultaPersonalizada()) {
        auto colunas = nlohmann::json::array();
        for (const auto& c : t.colunas)
            colunas.push_back({{"coluna", c.nome}, {"caption", c.caption}});
        tabelas.push_back({{"tabela", t.chave},
                           {"grupo", t.grupo},
                           {"tipo", TextoLadoConsultaPersonalizada(t.lado)},
                           {"descricao", t.descricao},
                           {"colunas", colunas}});
    }
    return tabelas;
}

TComandoConsultaPersonalizada TVornConstrutorConsultaPersonalizada::Construir(const nlohmann::json& definicao,
                                                                              int empresa) {
    if (!definicao.is_object() || !definicao.contains("tabelas") || !definicao.at("tabelas").is_array() ||
        definicao.at("tabelas").empty())
        RecusarConsultaPersonalizada("Escolha ao menos uma tabela para a consulta.");
    std::vector<UsadaConsultaPersonalizada> usadas;
    TComandoConsultaPersonalizada comando{.valores = {fw::Variant(empresa)}};
    std::string from;
    for (const auto& item : definicao.at("tabelas")) {
        const auto& tabela =
            AcharTabelaConsultaPersonalizada(item.is_string() ? item.get<std::string>() : item.dump());
        if (std::any_of(usadas.begin(), usadas.end(), [&](const auto& u) { return u.tabela == &tabela; }))
            RecusarConsultaPersonalizada(
                fmt::format("A tabela {} foi escolhida duas vezes.", tabela.descricao));
        UsadaConsultaPersonalizada nova{&tabela, fmt::format("T{}", usadas.size() + 1)};
        if (usadas.empty()) {
            from = fmt::format("{} {}", tabela.tabela, nova.alias);
        } else {
            std::optional<std::string> juncao;
            for (const auto& u : usadas)
                if ((juncao = JuncaoConsultaPersonalizada(u, nova))) break;
            if (!juncao)
                RecusarConsultaPersonalizada(fmt::format(
                    "A tabela {} não se liga às tabelas escolhidas antes dela.", tabela.descricao));
            from += fmt::format(" join {} {} on {}", tabela.tabela, nova.alias, *juncao);
        }
        usadas.push_back(std::move(nova));
    }
    const auto usada = [&](const std::string& chave) -> const UsadaConsultaPersonalizada& {
        const auto& tabela = AcharTabelaConsultaPersonalizada(chave);
        const auto it =
            std::find_if(usadas.begin(), usadas.end(), [&](const auto& u) { return u.tabela == &tabela; });
        if (it == usadas.end())
            RecusarConsultaPersonalizada(
                fmt::format("A tabela {} não foi escolhida para a consulta.", tabela.descricao));
        return *it;
    };

    std::string colunas;
    if (!definicao.contains("colunas") || !definicao.at("colunas").is_array() ||
        definicao.at("colunas").empty())
        RecusarConsultaPersonalizada("Escolha ao menos uma coluna para a consulta.");
    for (const auto& item : definicao.at("colunas")) {
        const auto& u = usada(TextoJsonConsultaPersonalizada(item, "tabela"));
        const auto& coluna =
            AcharColunaConsultaPersonalizada(*u.tabela, TextoJsonConsultaPersonalizada(item, "coluna"));
        colunas += fmt::format("{}{}.{} C{}", colunas.empty() ? "" : ", ", u.alias, coluna.nome,
                               comando.captions.size() + 1);
        comando.captions.push_back(coluna.caption);
    }

    std::vector<std::string> condicoes;
    // Every company column of the query is kept to the company asked for.
    for (const auto& u : usadas)
        if (u.tabela->temEmpresa) condicoes.push_back(fmt::format("{}.CODIGOEMPRESA = :pEmpresa", u.alias));
    // An entry table reads its own side; its side's cost-centre lines are those of that account.
    for (const auto lado : {LadoConsultaPersonalizada::Debito, LadoConsultaPersonalizada::Credito}) {
        const auto lcto = std::find_if(usadas.begin(), usadas.end(), [&](const auto& u) {
            return u.tabela->lctoCtb && u.tabela->lado == lado;
        });
        if (lcto == usadas.end()) continue;
        const auto* conta = ContaLadoConsultaPersonalizada(lado);
        condicoes.push_back(fmt::format("{}.{} is not null", lcto->alias, conta));
        const auto ger = std::find_if(usadas.begin(), usadas.end(), [&](const auto& u) {
            return u.tabela->gerencial && u.tabela->lado == lado;
        });
        if (ger != usadas.end())
            condicoes.push_back(fmt::format("{}.CONTACTB = {}.{}", ger->alias, lcto->alias, conta));
    }
    if (definicao.contains("condicoes")) {
        if (!definicao.at("condicoes").is_array())
            RecusarConsultaPersonalizada("As condições da consulta não são uma lista.");
        for (const auto& item : definicao.at("condicoes")) {
            const auto& u = usada(TextoJsonConsultaPersonalizada(item, "tabela"));
            const auto& coluna =
                AcharColunaConsultaPersonalizada(*u.tabela, TextoJsonConsultaPersonalizada(item, "coluna"));
            const auto operador = TextoJsonConsultaPersonalizada(item, "operador");
            const auto campo = fmt::format("{}.{}", u.alias, coluna.nome);
            if (operador == "vazio") {
                condicoes.push_back(campo + " is null");
                continue;
            }
            if (operador == "preenchido") {
                condicoes.push_back(campo + " is not null");
                continue;
            }
            static constexpr std::array<const char*, 6> kComparacoes{"=", "<>", ">", ">=", "<", "<="};
            const auto parametro = fmt::format(":pV{}", comando.valores.size());
            const auto valor = TextoJsonConsultaPersonalizada(item, "valor");
            if (operador == "contém" && coluna.tipo == TC::Texto) {
                condicoes.push_back(fmt::format("UPPER({}) LIKE {} ESCAPE '\\'", campo, parametro));
                comando.valores.emplace_back("%" + fw::EscaparLike(fw::MaiusculaBR(valor)) + "%");
                continue;
            }
            if (std::find(kComparacoes.begin(), kComparacoes.end(), operador) == kComparacoes.end())
                RecusarConsultaPersonalizada(fmt::format("O operador \"{}\" não pode ser usado na coluna {}.",
                                                         fw::TrechoParaMensagem(operador), coluna.caption));
            condicoes.push_back(fmt::format("{} {} {}", campo, operador, parametro));
            comando.valores.push_back(ValorConsultaPersonalizada(coluna, valor));
        }
    }
    comando.sql = fmt::format("select {} from {}", colunas, from);
    for (std::size_t i = 0; i < condicoes.size(); ++i)
        comando.sql += (i == 0 ? " where " : " and ") + condicoes[i];
    if (std::none_of(usadas.begin(), usadas.end(), [](const auto& u) { return u.tabela->temEmpresa; }))
        comando.valores.erase(comando.valores.begin());
    return comando;
}

} // namespace vorn
