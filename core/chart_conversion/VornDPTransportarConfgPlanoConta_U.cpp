/*
 * Copies configuration from one chart to another, where either side may be a standard chart or a
 * company's. ValidarDado turns the parameters into `origem_`, `destino_` and `origemDado_`, which
 * the later steps rely on. After a confirmation, ExecutarProcesso runs Demonstrativo for the
 * chosen statements and Secao for the chosen table groups, in one transaction. Each of these steps
 * has its own savepoint and turns its errors into messages, so one that fails does not take the
 * others with it. FTipoProcesso decides between adding what is missing (1) and replacing what the
 * destination has (2).
 */
#include "core/chart_conversion/VornDPTransportarConfgPlanoConta_U.h"

#include "core/chart_conversion/MensagensManutencaoPlano.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Data.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vorn {
namespace {

using fw::TipoMensagem;
using fw::Variant;

constexpr const char* kClasseDPTransportarConfgPlanoConta = "TVornDPTransportarConfgPlanoConta";

// The numbers in pOpcoesConfiguracoes are the link to the code: 1 to 6 are listed in
// kTiposTransportarConfg, 7 to 11 are the `opcao` of the sections. A new option needs its entry on
// both sides, or ticking it does nothing. Origin and destination are not marked as required,
// because either a plan or a company will do; ValidarDado checks the combination.
const fw::DeclaracaoProcesso kDeclDPTransportarConfgPlanoConta{
    .caption = "Transportar Configurações entre Plano de Contas",
    .itens =
        {{.alias = "pTipoProcesso",
          .caption = "Tipo Processamento",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "1",
          .listaValores =
              "Transportar (Incluir configurações da origem)=1;Sincronizar (Igualar configurações à "
              "origem)=2"},
         {.alias = "pOpcoesConfiguracoes",
          .caption = "Opções Configurações",
          .tipo = fw::TipoItemParam::CheckList,
          .requerido = true,
          .listaValores =
              "DRE=1;DOAR=2;DVA=3;DFCD=4;DFCI=5;DLPA=6;Grupos de Históricos Contábeis=7;Regras de "
              "Auditoria=8;Índices=9;Receitas=10;Definições de Contas Contábeis=11"},
         {.alias = "pOrigem", .caption = "Plano Origem", .dicionario = "CODIGOPADRAO"},
         {.alias = "pEmpOrigem", .caption = "Empresa Origem", .dicionario = "CODIGOEMPRESA"},
         {.alias = "pDestino", .caption = "Plano Destino", .dicionario = "CODIGOPADRAO", .salvar = false},
         {.alias = "pCodigoEmpresa",
          .caption = "Empresa Destino",
          .dicionario = "CODIGOEMPRESA",
          .salvar = false}},
    .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
               .caption = "Transportar / Sincronizar Configurações entre Plano de Contas",
               .ordem = 90}},
};

// The statement kinds of options 1 to 6, as the statement utility numbers them.
constexpr int kTiposTransportarConfg[] = {1, 2, 3, 4, 5, 6};

// A table of a section: its standard and company names and the columns copied after the chart's key.
struct TabelaSecaoTransportarConfg {
    // Secao picks this table when a side is a standard chart and `espec` when it is a company.
    const char* padrao;
    const char* espec;
    // The chart's key is not listed, because its name differs between the two tables and its value
    // is replaced by the destination's. A column absent from either table is skipped when copying.
    std::vector<const char*> colunas;
    // The columns that, with the chart's key, tell whether the destination already has the row: a row it
    // has is left as it is, so that a transport run again adds only what is missing.
    std::vector<const char*> existencia;
};

// A head table with an optional detail table. Secao inserts the head first and deletes it last, so
// the order of the two fields matters.
struct SecaoTransportarConfg {
    // Compared with the numbers ticked in pOpcoesConfiguracoes.
    int opcao;
    const char* nome;
    TabelaSecaoTransportarConfg cabeca;
    std::optional<TabelaSecaoTransportarConfg> detalhe;
    // The company heads record where they came from.
    bool origemDado = false;
};

const std::vector<SecaoTransportarConfg>& SecoesTransportarConfg() {
    static const std::vector<SecaoTransportarConfg> secoes{
        {7,
         "Grupos de Históricos Contábeis",
         {"PLPADGRHISTCTB",
          "PLESPGRHISTCTB",
          {"CONTACTB", "CODIGOGRUPOHISTCTB"},
          {"CONTACTB", "CODIGOGRUPOHISTCTB"}},
         std::nullopt},
        {8,
         "Regras de Auditoria",
         {"PLPADREGRAAUDCTB",
          "PLESPREGRAAUDCTB",
          {"CODIGOREGRAAUDCTB", "DESCRREGRAAUDCTB", "CODIGOGRUAUDITORIA"},
          {"CODIGOREGRAAUDCTB"}},
         TabelaSecaoTransportarConfg{
             "PLPADREGRAAUDCTBSEQ",
             "PLESPREGRAAUDCTBSEQ",
             {"CODIGOREGRAAUDCTB", "SEQ", "TIPOREGRAAUDCTB", "CONTACTB", "TIPOSALDO", "OPERACAO"},
             {"CODIGOREGRAAUDCTB", "SEQ"}},
         true},
        {9,
         "Índices",
         {"PLPADINDICE",
          "PLESPINDICE",
          {"CODIGOINDICE", "DESCRINDICE", "TIPORESULTADO", "NUMERODECIMAL", "OBSERVACAO"},
          {"CODIGOINDICE"}},
         TabelaSecaoTransportarConfg{
             "PLPADINDICESEQ",
             "PLESPINDICESEQ",
             {"CODIGOINDICE", "SEQ", "TIPOINDICE", "CONTACTB", "TIPOSALDO", "OPERACAO"},
             {"CODIGOINDICE", "SEQ"}},
         true},
        {10,
         "Receitas",
         {"PLPADRECEITA",
          "PLESPRECEITA",
          {"CODIGORECEITA", "DESCRRECEITA", "CODIGOGRURECEITA"},
          {"CODIGORECEITA"}},
         TabelaSecaoTransportarConfg{"PLPADRECEITASEQ",
                                     "PLESPRECEITASEQ",
                                     {"CODIGORECEITA", "SEQ", "CONTACTB", "TIPOSALDO", "OPERACAO"},
                                     {"CODIGORECEITA", "SEQ"}},
         true},
        {11,
         "Definições de Contas Contábeis",
         {"DEFPLANOPADRAO",
          "DEFPLANOESPEC",
          {"CONTACTB", "CODIGOHISTCTBDEB", "CODIGOHISTCTBCRED", "TIPOCONTA"},
          {"CONTACTB", "TIPOCONTA"}},
         std::nullopt},
    };
    return secoes;
}

} // namespace

TVornDPTransportarConfgPlanoConta::TVornDPTransportarConfgPlanoConta(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPTransportarConfgPlanoConta) {}

// A destination is never carried over from an earlier use of the panel.
void TVornDPTransportarConfgPlanoConta::DepoisConfigurar() {
    // The base step runs first, so that whatever it puts in the two destination fields is cleared
    // afterwards.
    TnDMPowerParam::DepoisConfigurar();
    Param("pDestino").SetValue("");
    Param("pCodigoEmpresa").SetValue("");
}

// Refuses incomplete or circular choices, then stores both sides for the run. Nothing is read from
// the database here beyond what the base step may do.
void TVornDPTransportarConfgPlanoConta::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto planoOrigem = fw::Trim(Param("pOrigem").GetAsString());
    const auto empOrigem = fw::Trim(Param("pEmpOrigem").GetAsString());
    const auto planoDestino = fw::Trim(Param("pDestino").GetAsString());
    const auto empDestino = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    if (planoOrigem.empty() && empOrigem.empty())
        throw fw::EnParam("pOrigem", "Informe o plano ou a empresa de origem");
    if (planoDestino.empty() && empDestino.empty())
        throw fw::EnParam("pDestino", "Informe o plano ou a empresa de destino");
    // Only like is compared with like: company 3 to company 3 is refused, while plan 3 to company
    // 3 is a valid transport between different tables.
    if (!empOrigem.empty() && empOrigem == empDestino)
        throw fw::EnParam("pCodigoEmpresa", "Empresa de Origem e de Destino são iguais");
    if (!planoDestino.empty() && planoDestino == planoOrigem)
        throw fw::EnParam("pDestino", std::string(msg::VornSTSCfgPlanosIguais));
    // A plan takes precedence over a company when both are filled. With pOrigem "3" the side
    // becomes {true, 3}, and later queries read the standard tables where CODIGOPADRAO is 3.
    origem_ = planoOrigem.empty() ? Lado{false, fw::InteiroOuZero(empOrigem)}
                                  : Lado{true, fw::InteiroOuZero(planoOrigem)};
    destino_ = planoDestino.empty() ? Lado{false, fw::InteiroOuZero(empDestino)}
                                    : Lado{true, fw::InteiroOuZero(planoDestino)};
    // The number Secao writes in ORIGEMDADO for company heads: 1 when no source company was given,
    // 2 otherwise.
    origemDado_ = empOrigem.empty() ? 1 : 2;
}

void TVornDPTransportarConfgPlanoConta::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Anything other than 2, blank included, runs as a transport, the mode that deletes nothing.
    FTipoProcesso = fw::InteiroOuZero(Param("pTipoProcesso").GetAsString()) == 2 ? 2 : 1;
    FMsg = FTipoProcesso == 1 ? "Transporte" : "Sincronismo";
    // Asked before the transaction opens, so no lock is held while the user decides. Zero is taken
    // as "Sim"; any other answer ends the run with nothing written.
    if (fw::nMessageDlg(std::string(msg::VornSTSCfgAtencao) + "\r\n" +
                            fmt::format(fmt::runtime(msg::VornSTSCfgConfirma), FMsg),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TransportarConfgPlanoConta.Confirma") != 0) {
        Msg(TipoMensagem::Aviso, "Operação cancelada!");
        return;
    }
    const auto inicio = fw::TempoInicio();
    const auto opcoes = fw::StrToStrArray(Param("pOpcoesConfiguracoes").GetAsString(), ";");
    // Compares as numbers after trimming: with "1;9; 11" ticked, options 1, 9 and 11 answer true,
    // and 1 is not mistaken for part of 11.
    const auto marcada = [&](int opcao) {
        return std::any_of(opcoes.begin(), opcoes.end(),
                           [&](const auto& o) { return fw::InteiroOuZero(fw::Trim(o)) == opcao; });
    };
    auto& con = GetSessao().GetConexao();
    {
        // One commit covers all the chosen options. Demonstrativo and Secao catch their own
        // standard exceptions, so the loops go on after a failed step and the work of the others
        // is still committed.
        fw::Transacao transacao(con);
        for (const int tipo : kTiposTransportarConfg)
            if (marcada(tipo)) Demonstrativo(tipo);
        for (std::size_t i = 0; i < SecoesTransportarConfg().size(); ++i)
            if (marcada(SecoesTransportarConfg()[i].opcao)) Secao(i);
        transacao.Confirmar();
    }
    // Also reached when a step reported an error of its own, since that stops neither the loops
    // nor the commit.
    Msg(TipoMensagem::Sucesso, "Operação concluída! " + fw::ShowTempo(fw::TempoFinal(inicio)));
}

// The account links of one statement kind: the destination's line of each account the source links, where the
// destination uses the same statement and the account's group takes part in it.
void TVornDPTransportarConfgPlanoConta::Demonstrativo(int tipo) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto s = fw::TnUtilDemonstContabil::Demonstrativo(tipo);
    // Both column names come from the statement's short name: with DRE they are CODIGODRE, the
    // statement in use, and CONTADRE, the line an account is linked to.
    const auto codigo = "CODIGO" + s;
    const auto conta = "CONTA" + s;
    // These three lambdas give the configuration table, the account table and the key column for a
    // side, which lets the same SQL serve all four combinations of plan and company.
    const auto cfg = [](const Lado& l) { return l.padrao ? "CFGPLANOPADRAO" : "CFGPLANOESPEC"; };
    const auto plano = [](const Lado& l) { return l.padrao ? "PLANOPADRAO" : "PLANOESPEC"; };
    const auto chave = [](const Lado& l) { return l.padrao ? "CODIGOPADRAO" : "CODIGOEMPRESA"; };
    try {
        // The early returns below all come before the first write, so leaving without confirming
        // loses nothing.
        fw::Savepoint passo(con);
        const auto c = sessao.SQL().PegarValorCampo(
            cfg(origem_), codigo, std::string(chave(origem_)) + " = :o", {Variant(origem_.codigo)});
        // Gives "TIPOGRUPO1,TIPOGRUPO2" and so on up to 9. As the statement code is selected ahead
        // of them, `destino[0]` is the code and `destino[i]` is the type of group i.
        std::string grupos;
        for (int i = 1; i <= 9; ++i)
            grupos += fmt::format("{}TIPOGRUPO{}", i > 1 ? "," : "", i);
        const auto destino = sessao.SQL().PegarValoresCampo(cfg(destino_), codigo + "," + grupos,
                                                            std::string(chave(destino_)) + " = :d",
                                                            {Variant(destino_.codigo)});
        if (c.IsNull()) {
            Msg(TipoMensagem::Erro, fmt::format(fmt::runtime(msg::VornSTSCfgPlanoSemDemCtb), s));
            return;
        }
        const fw::Valores od{Variant(origem_.codigo), c};
        // The source accounts that use this statement and are linked to a line of it. With none,
        // the step stops here, so a synchronisation never clears the destination for a source that
        // has no links to give.
        const auto fonte = fmt::format("FROM {0} S WHERE S.{1} = :o AND S.{2} = :c AND S.{3} IS NOT NULL",
                                       plano(origem_), chave(origem_), codigo, conta);
        if (con.ExecuteQuery("SELECT COUNT(*) " + fonte, od)->Valor(0, 0).AsInt64() == 0) {
            Msg(TipoMensagem::Erro, fmt::format(fmt::runtime(msg::VornSTSCfgContasSemDemCtb), s));
            return;
        }
        // The first digit of the classification names the group (1 when it is not a digit).
        const auto comparador = fw::TnUtilDemonstContabil::PegarComparador(tipo);
        std::string digitos;
        std::vector<Variant> valoresGrupo;
        bool grupoUm = false;
        for (int i = 1; i <= 9; ++i) {
            // A destination without a configuration row is treated as having no group types, so no
            // group is accepted.
            const auto& v = destino.empty() ? Variant() : destino[static_cast<std::size_t>(i)];
            if (v.IsNull() || !comparador(static_cast<int>(v.AsInt64()))) continue;
            // Placeholders and values grow together. If groups 3 and 4 take part in the statement,
            // the text is ":g3, :g4" and the values are "3" and "4", compared as text with the
            // first character of the classification.
            digitos += fmt::format("{}:g{}", digitos.empty() ? "" : ", ", i);
            valoresGrupo.emplace_back(std::to_string(i));
            grupoUm = grupoUm || i == 1;
        }
        const std::string d0 = plano(destino_);
        // With no accepted group the condition is simply false, since an empty IN list is not
        // valid SQL. When group 1 is accepted, classifications that start with something other
        // than a digit are let in as well.
        const auto grupo =
            digitos.empty()
                ? std::string("0 = 1")
                : fmt::format("(SUBSTR({0}.CLASSIFCONTA, 1, 1) IN ({1}){2})", d0, digitos,
                              grupoUm ? fmt::format(" OR SUBSTR({}.CLASSIFCONTA, 1, 1) NOT BETWEEN "
                                                    "'0' AND '9'",
                                                    d0)
                                      : "");
        const auto d = destino.empty() ? Variant() : destino[0];
        // A line code only has meaning within its own statement, so a transport needs both sides
        // to use the same one. With 4 at the source and 5 at the destination it is refused, while
        // a synchronisation goes on and makes the destination use 4.
        if (FTipoProcesso == 1 && (d.IsNull() || d.AsInt64() != c.AsInt64())) {
            Msg(TipoMensagem::Erro, fmt::format(fmt::runtime(msg::VornSTSCfgDemCtbDiferente), s));
            return;
        }
        // The destination takes over the source's statement and loses its links. Clearing them
        // matters twice: links the source does not have disappear, and the update below, which
        // fills only empty links, can then reach every account.
        if (FTipoProcesso == 2) {
            con.ExecuteDirect(
                fmt::format("UPDATE {} SET {} = :c WHERE {} = :d", cfg(destino_), codigo, chave(destino_)),
                {c, Variant(destino_.codigo)});
            Msg(TipoMensagem::Sucesso, fmt::format(fmt::runtime(msg::VornSTSCfgLimpaDemCtbDes), s));
            con.ExecuteDirect(fmt::format("UPDATE {} SET {} = :c, {} = NULL WHERE {} = :d", plano(destino_),
                                          codigo, conta, chave(destino_)),
                              {c, Variant(destino_.codigo)});
        }
        Msg(TipoMensagem::Informacao2,
            fmt::format(fmt::runtime(FTipoProcesso == 1 ? msg::VornSTSCfgTransDemCtbIni
                                                        : msg::VornSTSCfgSincrDemCtbIni),
                        s));
        // The source's link for the account with the same code. The alias S keeps it apart from
        // the row being updated when both sides live in the same table.
        const auto linha =
            fmt::format("(SELECT S.{0} FROM {1} S WHERE S.{2} = :o AND S.{3} = :c AND S.{0} IS NOT NULL "
                        "AND S.CONTACTB = {4}.CONTACTB)",
                        conta, plano(origem_), chave(origem_), codigo, d0);
        // The subquery appears both as the new value and under EXISTS. Without the second use,
        // accounts the source does not link would be set to null, stamped with user and time, and
        // counted. Links already present are kept.
        const auto alteradas = con.ExecuteDirect(
            fmt::format("UPDATE {0} SET {1} = {2}, DATAHORACADAST = :agora, CODIGOUSUARIO "
                        "= :usuario WHERE {3} = :d AND "
                        "{1} IS NULL AND EXISTS {2} AND {4}",
                        d0, conta, linha, chave(destino_), grupo),
            [&] {
                // The order follows the first appearance of each name in the statement: the
                // subquery in SET brings origin and statement code ahead of time, user and
                // destination. The group values come last because their condition closes the text.
                fw::Valores v{Variant(origem_.codigo), c, Variant(fw::DataHora::Agora()),
                              Variant(sessao.GetUsuario().codigo), Variant(destino_.codigo)};
                v.insert(v.end(), valoresGrupo.begin(), valoresGrupo.end());
                return v;
            }());
        // No account updated is reported but undoes nothing: the clearing done by a
        // synchronisation is confirmed all the same.
        if (alteradas > 0)
            Msg(TipoMensagem::Sucesso, fmt::format(fmt::runtime(msg::VornSTSCfgDemCtbFim), s, alteradas));
        else
            Msg(TipoMensagem::Inconsistencia, fmt::format(fmt::runtime(msg::VornSTSCfgInconsDados), s));
        passo.Confirmar();
    } catch (const std::exception& e) {
        // The savepoint belongs to the try block, so it has already been undone when this message
        // is given.
        Msg(TipoMensagem::Erro, s + ": " + fw::TextoErroParaUsuario(e));
    }
}

// One section: rows of the source the destination lacks (transport) or all of them after the destination's
// were deleted (synchronisation). Rows naming an account the destination chart lacks are left out.
void TVornDPTransportarConfgPlanoConta::Secao(std::size_t indice) {
    // Works from the section table alone: the column lists and conditions are assembled from its
    // entry, with the same steps for standard and company tables on either side.
    const auto& secao = SecoesTransportarConfg()[indice];
    auto& con = GetSessao().GetConexao();
    const auto& reg = fw::RegistroEsquema::Instancia();
    const auto chaveDe = [](const Lado& l) { return l.padrao ? "CODIGOPADRAO" : "CODIGOEMPRESA"; };
    const auto tabelaDe = [](const TabelaSecaoTransportarConfg& t, const Lado& l) {
        return l.padrao ? t.padrao : t.espec;
    };
    const auto planoDe = [](const Lado& l) { return l.padrao ? "PLANOPADRAO" : "PLANOESPEC"; };
    try {
        fw::Savepoint passo(con);
        const auto origemCabeca = tabelaDe(secao.cabeca, origem_);
        // Only the head is examined. Returning here comes before the deletes, so synchronising
        // from a source with nothing in this section leaves the destination's rows in place.
        const auto vazio = con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {} WHERE {} = :o", origemCabeca,
                                                        chaveDe(origem_)),
                                            {Variant(origem_.codigo)})
                               ->Valor(0, 0)
                               .AsInt64() == 0;
        if (vazio) {
            Msg(TipoMensagem::Inconsistencia, fmt::format("O plano de origem não tem {}!", secao.nome));
            return;
        }
        Msg(TipoMensagem::Informacao2, fmt::format("{} de {} iniciado...", FMsg, secao.nome));
        // Head before detail for the inserts, so that a line finds its head already there; the
        // deletes run through the list backwards for the same reason.
        std::vector<const TabelaSecaoTransportarConfg*> tabelas{&secao.cabeca};
        if (secao.detalhe) tabelas.push_back(&*secao.detalhe);
        // Removes the destination's rows whole, whether or not the source has a counterpart.
        // Within the savepoint, an error in the inserts brings them back.
        if (FTipoProcesso == 2)
            for (auto it = tabelas.rbegin(); it != tabelas.rend(); ++it)
                con.ExecuteDirect(
                    fmt::format("DELETE FROM {} WHERE {} = :d", tabelaDe(**it, destino_), chaveDe(destino_)),
                    {Variant(destino_.codigo)});
        // Both totals run over head and detail together. An index with three lines, one of them on
        // an account the destination lacks, reports 3 included (the head and two lines) and 1 left
        // out.
        std::int64_t incluidos = 0, semConta = 0;
        for (const auto* t : tabelas) {
            const std::string destino = tabelaDe(*t, destino_);
            const std::string origem = tabelaDe(*t, origem_);
            std::string colunas, valores;
            bool temConta = false;
            for (const char* c : t->colunas) {
                // A column has to exist in both tables to be copied, so the two lists stay equal
                // in length and order, as the insert-select needs.
                if (!reg.ExisteColuna(destino, c) || !reg.ExisteColuna(origem, c)) continue;
                colunas += std::string(", ") + c;
                valores += std::string(", S.") + c;
                temConta = temConta || std::string_view(c) == "CONTACTB";
            }
            // Only heads written to a company get the mark, and only where the table has the
            // column. The number is put straight into the text, being 1 or 2 from ValidarDado.
            if (secao.origemDado && t == &secao.cabeca && !destino_.padrao &&
                reg.ExisteColuna(destino, "ORIGEMDADO")) {
                colunas += ", ORIGEMDADO";
                valores += fmt::format(", {}", origemDado_);
            }
            // Leaves out rows whose identifying columns the destination already has under its own
            // key. After a synchronisation's deletes there is nothing left to match, so the same
            // filter lets every row through.
            std::string filtro;
            if (!t->existencia.empty()) {
                std::string iguais;
                for (const char* c : t->existencia)
                    iguais += fmt::format(" AND X.{0} = S.{0}", c);
                filtro += fmt::format(" AND NOT EXISTS (SELECT 1 FROM {} X WHERE X.{} = :d{})", destino,
                                      chaveDe(destino_), iguais);
            }
            // Applied only to tables that carry CONTACTB. Heads without that column are copied
            // even when all their lines are left out. A row with a null account matches no
            // account, so it is left out and counted too.
            const auto contaNoDestino =
                fmt::format("EXISTS (SELECT 1 FROM {} P WHERE P.{} = :d AND P.CONTACTB = S.CONTACTB)",
                            planoDe(destino_), chaveDe(destino_));
            // Destination first, because `:d` is the first name in the insert. The count below
            // starts with `:o` and so passes the same two values the other way round.
            const fw::Valores od{Variant(destino_.codigo), Variant(origem_.codigo)};
            if (temConta)
                semConta +=
                    con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {} S WHERE S.{} = :o AND NOT {}",
                                                 origem, chaveDe(origem_), contaNoDestino),
                                     {Variant(origem_.codigo), Variant(destino_.codigo)})
                        ->Valor(0, 0)
                        .AsInt64();
            // The destination's code takes the place of the source's key, and the cast gives that
            // parameter a type in the select list. The filters are appended only where they apply.
            incluidos += con.ExecuteDirect(
                fmt::format("INSERT INTO {0} ({1}{2}) SELECT CAST(:d AS INTEGER){3} FROM {4} S "
                            "WHERE S.{5} = :o{6}{7}",
                            destino, chaveDe(destino_), colunas, valores, origem, chaveDe(origem_), filtro,
                            temConta ? " AND " + contaNoDestino : ""),
                od);
        }
        if (semConta > 0)
            Msg(TipoMensagem::Inconsistencia,
                fmt::format("{}: {} registro(s) de contas que o plano de destino não tem ficaram de fora.",
                            secao.nome, semConta));
        Msg(TipoMensagem::Aviso,
            fmt::format("{} de {} concluído! {} registro(s) incluído(s).", FMsg, secao.nome, incluidos));
        passo.Confirmar();
    } catch (const std::exception& e) {
        // As in Demonstrativo, the section's changes, deletes included, are already undone here,
        // and the remaining sections still run.
        Msg(TipoMensagem::Inconsistencia, secao.nome + std::string(": ") + fw::TextoErroParaUsuario(e));
    }
}

static const fw::RegistrarClasse<TVornDPTransportarConfgPlanoConta> regDPTransportarConfgPlanoConta{
    kClasseDPTransportarConfgPlanoConta, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPTransportarConfgPlanoConta, kClasseDPTransportarConfgPlanoConta)};

} // namespace vorn
