/*
 * Copies a standard chart with one generated INSERT ... SELECT per table, so the rows themselves
 * do not pass through the program. The answers are checked first, then gathered into a group of
 * statement choices. That group must hold its new structure codes before the chart's own tables
 * are copied, because their column values are derived from it. Structures, chart and ticked
 * registers go in under a single transaction, and the new codes are reported only after it is
 * confirmed.
 */
#include "core/chart_conversion/VornDPDuplicarPlanoPadrao_U.h"

#include "framework/base/Texto.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPDuplicarPlanoPadrao = "TVornDPDuplicarPlanoPadrao";
// Each suffix is glued into other names: DRE gives the parameter pDRE and the columns CODIGODRE
// and CONTADRE. The list fills the group by index, so it must hold as many entries as the group,
// and each entry needs a form item with the same suffix.
constexpr const char* kSufixosDuplicarPlanoPadrao[] = {"DRE", "DRA", "DOAR", "DVA", "DFCD", "DFCI", "DLPA"};

// feminino only settles the Portuguese agreement of the texts. The numbers 0, 1 and 2 in the value
// list are the ones the run compares with, so the wording may change but the numbers may not.
fw::ItemParam TipoDemonstDuplicarPlanoPadrao(const char* sufixo, bool feminino) {
    const std::string s = sufixo;
    const std::string artigo = feminino ? "a" : "o";
    const std::string mesmo = feminino ? "mesma" : "mesmo";
    const std::string novo = feminino ? "nova" : "novo";
    const std::string duplicado = feminino ? "duplicada" : "duplicado";
    return {.alias = "p" + s,
            .caption = "Tipo para " + s,
            .hint = "Informe como gerar " + artigo + " " + s + " para o novo Plano Padrão duplicado",
            .tipo = fw::TipoItemParam::Combo,
            .padrao = "0",
            .requerido = true,
            .listaValores = "Não utilizar " + s + "=0;Manter " + mesmo + " " + s +
                            " do Plano Padrão origem=1;Criar " + novo + " " + s + " " + duplicado + "=2"};
}

// The numbers in pListaDuplicar are the keys of kOpcoesDuplicarPlanoPadrao. An option added here
// without its entry there would be offered, ticked and silently copy nothing.
const fw::DeclaracaoProcesso kDeclDPDuplicarPlanoPadrao{
    .caption = "Duplicar Plano Padrão",
    .itens = {{.alias = "pCodigoPadrao",
               .hint = "Informe o plano padrão que será duplicado",
               .dicionario = "CODIGOPADRAO",
               .requerido = true},
              TipoDemonstDuplicarPlanoPadrao("DRE", false),
              TipoDemonstDuplicarPlanoPadrao("DRA", false),
              TipoDemonstDuplicarPlanoPadrao("DOAR", true),
              TipoDemonstDuplicarPlanoPadrao("DVA", true),
              TipoDemonstDuplicarPlanoPadrao("DFCD", true),
              TipoDemonstDuplicarPlanoPadrao("DFCI", true),
              TipoDemonstDuplicarPlanoPadrao("DLPA", true),
              {.alias = "pListaDuplicar",
               .caption = "Duplicar",
               .hint = "Marque as opções que deseja duplicar, além do Plano Padrão",
               .tipo = fw::TipoItemParam::CheckList,
               .listaValores =
                   "Índices=0;Receitas=1;Regras de Auditoria=2;Definições de Contas Padrões=3;Grupo de "
                   "Históricos para Contas Padrões=4;Descrição Completa da Conta=5;Outros Idiomas=6;"
                   "Contas Referenciais=7"}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Duplicar Plano Padrão",
               .ordem = 110}},
};

// The tables each option copies, in order; the last three take the statement rules (which change nothing
// there, the charts' statement columns living only in the configuration and the accounts).
struct OpcaoDuplicarPlanoPadrao {
    // Compared as text with the trimmed pieces of pListaDuplicar, hence a string.
    const char* valor;
    std::vector<const char*> tabelas;
};
const OpcaoDuplicarPlanoPadrao kOpcoesDuplicarPlanoPadrao[] = {
    {"0", {"PLPADINDICE", "PLPADINDICESEQ"}},
    {"1", {"PLPADRECEITA", "PLPADRECEITASEQ"}},
    {"2", {"PLPADREGRAAUDCTB", "PLPADREGRAAUDCTBSEQ"}},
    {"3", {"DEFPLANOPADRAO"}},
    {"4", {"PLPADGRHISTCTB"}},
    {"5", {"PLANOPADRAODESCR"}},
    {"6", {"PLANOPADRAOIDIOMA"}},
    {"7", {"PLANOPADRAOPLANOREFER"}},
};

} // namespace

// Only the suffixes are set; choices and codes stay at zero until the run fills them in.
TnGrupoDemonstContabil NovoGrupoDemonstContabil() {
    TnGrupoDemonstContabil g;
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i].Demonstrativo = kSufixosDuplicarPlanoPadrao[i];
    return g;
}

// With PLPADINDICE, key CODIGOPADRAO, de 3 and para 8 the text is INSERT INTO PLPADINDICE
// (CODIGOPADRAO, ...) SELECT CAST(8 AS SMALLINT), ... FROM PLPADINDICE WHERE CODIGOPADRAO = 3.
std::string PrepararSQLDuplicarPlanoPadrao(std::string_view tabela, std::string_view chave, std::int64_t de,
                                           std::int64_t para, const TnGrupoDemonstContabil* grupo) {
    // The column list comes from the registered schema, so an undeclared table cannot be copied;
    // in a run the exception abandons the whole duplication.
    const auto* def = fw::RegistroEsquema::Instancia().Achar(tabela);
    if (!def) throw fw::ENError(fmt::format("Tabela {} não declarada.", tabela));
    const auto t = fw::MaiusculaASCII(tabela);
    const auto k = fw::MaiusculaASCII(chave);
    const bool plano = t == "PLANOPADRAO";
    // Without a group, as for the structure tables, the statement columns are copied like the
    // others.
    const bool comDemonst = grupo && (plano || t == "CFGPLANOPADRAO");
    std::string colunas, valores;
    for (const auto& c : def->colunas) {
        const auto nome = fw::MaiusculaASCII(c.nome);
        // The key already opens both lists with its new value; letting it through would name the
        // column twice.
        if (nome == k) continue;
        std::string valor = nome;
        if (comDemonst)
            for (const auto& d : *grupo) {
                // An account loses its statement link only when the kind is left out. For a copied
                // structure the link is kept, since the copied rows differ from their source only
                // in CODIGODRE.
                if (plano && nome == "CONTA" + d.Demonstrativo && d.Tipo == 0) valor = "NULL";
                // If the source holds CODIGODRE 4 and the copy was given 9, choice 0 writes NULL,
                // choice 1 selects the column itself and so keeps 4, and choice 2 writes CAST(9 AS
                // SMALLINT).
                if (nome == "CODIGO" + d.Demonstrativo)
                    valor = d.Tipo == 0   ? std::string("NULL")
                            : d.Tipo == 2 ? fmt::format("CAST({} AS SMALLINT)", d.CodigoNovo)
                                          : nome;
            }
        // Both lists grow in the same pass, which keeps each value under its own column.
        colunas += ", " + nome;
        valores += ", " + valor;
    }
    return fmt::format("INSERT INTO {0} ({1}{2}) SELECT CAST({3} AS SMALLINT){4} FROM {0} WHERE {1} = {5}", t,
                       k, colunas, para, valores, de);
}

TVornDPDuplicarPlanoPadrao::TVornDPDuplicarPlanoPadrao(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarPlanoPadrao) {}

void TVornDPDuplicarPlanoPadrao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto padrao = fw::InteiroOuZero(Param("pCodigoPadrao").GetAsString());
    // The table is asked only about a positive code.
    if (padrao <= 0 || !GetSessao().SQL().PegarTemRegistro("CFGPLANOPADRAO", "CODIGOPADRAO",
                                                           "CODIGOPADRAO = :p", {Variant(padrao)}))
        throw fw::EnParam("pCodigoPadrao", "Código do plano padrão inválido.");
    for (const char* s : kSufixosDuplicarPlanoPadrao) {
        const auto tipo = fw::InteiroOuZero(Param(std::string("p") + s).GetAsString());
        if (tipo < 0 || tipo > 2) throw fw::EnParam(std::string("p") + s, "Opção inválida.");
    }
}

void TVornDPDuplicarPlanoPadrao::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto grupo = NovoGrupoDemonstContabil();
    for (auto& d : grupo)
        d.Tipo = fw::InteiroOuZero(Param("p" + d.Demonstrativo).GetAsString());
    const auto selecao = fw::StrToStrArray(Param("pListaDuplicar").GetAsString(), ";");
    // Whole pieces are compared, not substrings, so an option numbered 10 would not also tick
    // option 1.
    const auto selecionada = [&](const char* v) {
        return std::any_of(selecao.begin(), selecao.end(), [&](const auto& s) { return fw::Trim(s) == v; });
    };
    const std::int64_t origem = fw::InteiroOuZero(Param("pCodigoPadrao").GetAsString());
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    std::int64_t novo = 0;
    try {
        fw::Transacao transacao(con);
        // Two duplications at once would both take the same next codes.
        fw::TravarLinhas(con, "CFGPLANOPADRAO", "CODIGOPADRAO = :p", {Variant(origem)});
        novo = sessao.SQL().PegarProximoCodigo("CFGPLANOPADRAO", "CODIGOPADRAO", {}, 0, 1);
        for (auto& d : grupo) {
            if (d.Tipo != 2) continue;
            const auto codigo = sessao.SQL().PegarValorCampo("CFGPLANOPADRAO", "CODIGO" + d.Demonstrativo,
                                                             "CODIGOPADRAO = :p", {Variant(origem)});
            d.Codigo = codigo.IsNull() ? 0 : codigo.AsInt64();
            // Nothing to copy: the new chart would name a structure that does not exist.
            if (d.Codigo == 0) {
                // From here the kind counts as left out: the chart's insert writes NULL in its
                // columns and the closing messages skip it.
                d.Tipo = 0;
                Msg(fw::TipoMensagem::Aviso,
                    fmt::format("O plano padrão origem não usa {0}: o novo plano fica sem {0}.",
                                d.Demonstrativo));
                continue;
            }
            // Structures of the seven kinds share CFGDRE and its numbering. The code is taken and
            // its rows inserted before the next kind asks for one, so two kinds in the same run do
            // not get the same number.
            d.CodigoNovo = sessao.SQL().PegarProximoCodigo("CFGDRE", "CODIGODRE", {}, 0, 1);
            for (const char* t : {"CFGDRE", "DRE", "DREDETALHE"})
                con.ExecuteDirect(PrepararSQLDuplicarPlanoPadrao(t, "CODIGODRE", d.Codigo, d.CodigoNovo));
        }
        // Must follow the loop above: the group now carries the new codes and any choice turned to
        // 0, and both end up in these two inserts.
        for (const char* t : {"CFGPLANOPADRAO", "PLANOPADRAO"})
            con.ExecuteDirect(PrepararSQLDuplicarPlanoPadrao(t, "CODIGOPADRAO", origem, novo, &grupo));
        for (const auto& o : kOpcoesDuplicarPlanoPadrao)
            if (selecionada(o.valor))
                for (const char* t : o.tabelas)
                    con.ExecuteDirect(
                        PrepararSQLDuplicarPlanoPadrao(t, "CODIGOPADRAO", origem, novo, &grupo));
        // An exception before this point leaves the transaction unconfirmed as it goes out of
        // scope, so no half-copied chart is kept.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The error is shown to the user and goes no further; the return keeps the messages below
        // from announcing codes that were not saved.
        Msg(fw::TipoMensagem::Erro, "Ocorreu um erro durante a execução!\r\n" + fw::TextoErroParaUsuario(e));
        return;
    }
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Código do novo Plano Padrão: {}", novo));
    for (const auto& d : grupo)
        if (d.Tipo == 2)
            Msg(fw::TipoMensagem::Informacao2,
                fmt::format("Código da nova {}: {}", d.Demonstrativo, d.CodigoNovo));
    Msg(fw::TipoMensagem::Sucesso, "Operação concluída!");
}

static const fw::RegistrarClasse<TVornDPDuplicarPlanoPadrao> regDPDuplicarPlanoPadrao{
    kClasseDPDuplicarPlanoPadrao, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarPlanoPadrao, kClasseDPDuplicarPlanoPadrao)};

} // namespace vorn
