/*
 * Lets a user type, in a grid, one value per line of a statement plan for a chosen company and
 * month, and stores the changes in DREIFRSVALOR. ValidarDado turns the panel into empresa_ and
 * plano_, and Carregar fills the grid from them, keeping the stored value twice: in Valor for
 * editing and in ValorOriginal as the reference. OperacaoValorIFRS compares the two, once when a
 * row is posted, to mark it, and again on saving, to choose the SQL. The flag manutencao_
 * separates the process's own grid work from the user's, so it has to be reset on failing paths
 * too.
 */
#include "core/statements/plans/VornDPConfigurarValoresIFRS_U.h"

#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPConfigurarValoresIFRS = "TVornDPConfigurarValoresIFRS";
// Columns of CFGPLANOESPEC that hold plan codes. FiltroPlanosEmpresa builds its select from this
// array, so a name added here must exist in that table.
constexpr const char* kPlanosEmpresaValoresIFRS[] = {"CODIGODRE",  "CODIGODRA",  "CODIGODVA", "CODIGODFCD",
                                                     "CODIGODFCI", "CODIGODLPA", "CODIGODOAR"};

// The item aliases and the field names of cdsPlano are looked up by text in the methods below, so
// a rename has to be made in both places.
const fw::DeclaracaoProcesso kDeclDPConfigurarValoresIFRS{
    .caption = "Configurar Demonstração - Valores IFRS",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pTipoPlano",
               .caption = "Demonstração",
               .hint = "Informe qual demonstração deseja configurar no plano da empresa",
               .dicionario = "CODIGODRE",
               .padrao = "1",
               .requerido = true},
              {.alias = "pPeriodo",
               .caption = "Período",
               .hint = "Informe o período no qual os valores serão configurados",
               .tipo = fw::TipoItemParam::MesAno,
               .dicionario = "DICDATAMESANO",
               .requerido = true}},
    .resultados = {{.nome = "cdsPlano",
                    .campos = {{.nome = "Operacao", .tipo = fw::TipoCampo::Integer},
                               {.nome = "Data", .tipo = fw::TipoCampo::Date},
                               {.nome = "CodigoDRE", .tipo = fw::TipoCampo::Integer},
                               {.nome = "ContaDRE", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
                               {.nome = "ClassifContaDRE",
                                .tipo = fw::TipoCampo::String,
                                .tamanho = 30,
                                .caption = "Classificação"},
                               {.nome = "DescrContaDRE",
                                .tipo = fw::TipoCampo::String,
                                .tamanho = 70,
                                .caption = "Descrição"},
                               {.nome = "Valor",
                                .tipo = fw::TipoCampo::FMTBcd,
                                .tamanho = 18,
                                .escala = 2,
                                .caption = "Valor",
                                .formato = "#,##0.00"},
                               fw::CampoValorResultado("ValorOriginal", "Valor Original")},
                    .totaisGrade = false,
                    // Rows to insert or update are painted green, rows to delete red.
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "Operacao"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Inclusão de Saldos em Demonstrações - Valores IFRS",
               .ordem = 40}},
};

// Leaves Valor as the one column that these settings keep both visible and editable. The hidden
// fields still matter: GravarLinha takes the plan and the month from them.
void PrepararGradeValoresIFRS(fw::TnClientDataSet& grade) {
    for (const char* nome : {"Operacao", "Data", "CodigoDRE", "ValorOriginal"})
        grade.FieldByName(nome).SetVisible(false);
    for (const char* nome : {"ContaDRE", "ClassifContaDRE", "DescrContaDRE"})
        grade.FieldByName(nome).SetReadOnly(true);
}

} // namespace

// Null and 0 are different answers here. With 100.00 loaded, typing 100 gives toNenhuma, 120 gives
// toAtualizar, and 0 or a cleared cell gives toDeletar. With nothing loaded, a cleared cell gives
// toNenhuma, while 0 or -5 gives toInserir, so a zero can be stored as a row of its own.
TTipoOperacao OperacaoValorIFRS(const fw::Variant& valor, const fw::Variant& original) {
    if (valor.IsNull() && original.IsNull()) return TTipoOperacao::toNenhuma;
    if (!valor.IsNull() && !original.IsNull() && valor.AsDecimal() == original.AsDecimal())
        return TTipoOperacao::toNenhuma;
    // The order of the tests matters. The case of two nulls has already returned, so valor holds a
    // number here; past this line original is known to be stored and different from valor.
    if (original.IsNull()) return TTipoOperacao::toInserir;
    if (!valor.IsNull() && valor.AsDecimal() != fw::Decimal()) return TTipoOperacao::toAtualizar;
    return TTipoOperacao::toDeletar;
}

TVornDPConfigurarValoresIFRS::TVornDPConfigurarValoresIFRS(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPConfigurarValoresIFRS) {
    PrepararGradeValoresIFRS(Grade());
    CriarTab("tabValores", "Valores");
    SetActionGravar(true);
    SetActionCancelar(true);
    PublicarAcaoResultado("actCancelar");
    // The lambda reads pCodigoEmpresa when it is called, so the filter follows the company in the
    // panel at that moment instead of being fixed at construction.
    Param("pTipoPlano").SetFiltroExtra([this] { return FiltroPlanosEmpresa(); });
    // The rows are the plan's lines: the user adds none.
    Grade().SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        // Carregar turns manutencao_ on before it appends, so its rows pass; outside that the
        // exception stops the insert.
        if (!manutencao_) throw fw::EAbort();
    });
    // Marks the row as it is posted. Rows posted by Carregar are let through, or loading would
    // itself count as a change. A value typed and then put back returns the mark to toNenhuma,
    // though the change flag stays on.
    Grade().SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (manutencao_) return;
        const auto operacao =
            OperacaoValorIFRS(ds.FieldByName("Valor").Value(), ds.FieldByName("ValorOriginal").Value());
        ds.FieldByName("Operacao").SetValue(fw::Variant(static_cast<int>(operacao)));
        SetTemAlteracao(true);
    });
}

// Builds an OR condition from the plan codes in the company's configuration row. With CODIGODRE 1,
// CODIGODVA 3 and the other columns null, the result is "CODIGODRE = 1 OR CODIGODRE = 3": the
// condition names CODIGODRE whichever column a code came from.
std::string TVornDPConfigurarValoresIFRS::FiltroPlanosEmpresa() {
    const auto empresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    std::string colunas;
    for (const char* c : kPlanosEmpresaValoresIFRS)
        colunas += fmt::format("{}C.{}", colunas.empty() ? "" : ", ", c);
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        fmt::format("SELECT {} FROM CFGPLANOESPEC C WHERE C.CODIGOEMPRESA = :pCodigoEmpresa", colunas),
        {fw::Variant(static_cast<long long>(empresa))});
    std::string filtro;
    // A row whose columns are all null ends the same way as no row, with an empty condition.
    if (rs->Linhas().empty()) return filtro;
    for (const auto& valor : rs->Linhas().front())
        if (!valor.IsNull())
            // Codes read from the database as integers.
            filtro += fmt::format("{}CODIGODRE = {}", filtro.empty() ? "" : " OR ", valor.AsInt());
    return filtro;
}

// Stores the company and the plan that loading and saving rely on. Text that is not a number
// becomes 0, and the plan must then exist in CFGDRE. Refusing an unreadable period here is what
// lets Carregar dereference TentarData without a test.
void TVornDPConfigurarValoresIFRS::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    empresa_ = static_cast<int>(fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString()));
    GetSessao().ExigirEmpresa(empresa_);
    plano_ = static_cast<int>(fw::InteiroOuZero(Param("pTipoPlano").GetAsString()));
    if (fw::ExecutarSQL(GetSessao().GetConexao(), "SELECT 1 FROM CFGDRE WHERE CODIGODRE = :pCodigoDRE",
                        {fw::Variant(plano_)})
            ->Linhas()
            .empty())
        throw fw::EnParam("pTipoPlano", "Demonstração não cadastrada!");
    if (!Param("pPeriodo").TentarData()) throw fw::EnParam("pPeriodo", "Informe um período válido!");
}

void TVornDPConfigurarValoresIFRS::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

// Needs empresa_ and plano_ from ValidarDado. It also serves as the reload after a save or a
// cancel, so what the grid shows afterwards comes from the database.
void TVornDPConfigurarValoresIFRS::Carregar() {
    const auto data = *Param("pPeriodo").TentarData();
    // The company and the date belong in the join condition: lines without a stored value then
    // still come back, with a null VALOR. In the where clause they would drop those lines from the
    // grid.
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select D.CODIGODRE, D.CONTADRE, D.CLASSIFCONTADRE, D.DESCRCONTADRE, V.VALOR from DRE D left join "
        "DREIFRSVALOR V on V.CODIGODRE = D.CODIGODRE and V.CONTADRE = D.CONTADRE and V.CODIGOEMPRESA = "
        ":pCodigoEmpresa and V.DATA = :pData where D.CODIGODRE = :pCodigoDRE order by D.CLASSIFCONTADRE, "
        "D.CONTADRE",
        {fw::Variant(empresa_), fw::Variant(data), fw::Variant(plano_)});
    auto& grade = Grade();
    manutencao_ = true;
    grade.DisableControls();
    try {
        grade.EmptyDataSet();
        for (const auto& linha : rs->Linhas()) {
            grade.Append();
            grade.FieldByName("Operacao").SetValue(fw::Variant(0));
            grade.FieldByName("Data").SetValue(fw::Variant(data));
            // Same order as the columns of the select, since the index i pairs the two lists. A
            // change to one must be made in the other.
            const char* campos[] = {"CodigoDRE", "ContaDRE", "ClassifContaDRE", "DescrContaDRE", "Valor"};
            for (std::size_t i = 0; i < std::size(campos); ++i)
                fw::GravarAutomatico(grade.FieldByName(campos[i]), linha[i]);
            // Column 4 is VALOR again. Both fields start equal, so an untouched row compares as
            // toNenhuma and writes nothing.
            fw::GravarAutomatico(grade.FieldByName("ValorOriginal"), linha[4]);
            grade.Post();
        }
        grade.First();
    } catch (...) {
        // Without this the grid would stay disabled, and the handlers would go on taking the
        // user's edits for the process's own.
        grade.EnableControls();
        manutencao_ = false;
        throw;
    }
    grade.EnableControls();
    manutencao_ = false;
    // Comes after a complete load, so a failed one leaves the change flag as it was.
    SetTemAlteracao(false);
}

// Writes the current grid row. The plan, line and month come from the row itself and the company
// from empresa_. The caller holds the transaction, so this method neither opens nor commits one.
void TVornDPConfigurarValoresIFRS::GravarLinha(TTipoOperacao operacao) {
    auto& grade = Grade();
    auto& con = GetSessao().GetConexao();
    const fw::Variant empresa(empresa_);
    const auto plano = grade.FieldByName("CodigoDRE").Value();
    const auto conta = grade.FieldByName("ContaDRE").Value();
    const auto data = grade.FieldByName("Data").Value();
    const auto valor = grade.FieldByName("Valor").Value();
    switch (operacao) {
    case TTipoOperacao::toInserir:
        con.ExecuteDirect("insert into DREIFRSVALOR (VALOR, CODIGODRE, CODIGOEMPRESA, CONTADRE, DATA) values "
                          "(:pValor, :pCodigoDRE, :pCodigoEmpresa, :pContaDRE, :pData)",
                          {valor.IsNull() ? fw::Variant(fw::Decimal()) : valor, plano, empresa, conta, data});
        break;
    case TTipoOperacao::toAtualizar:
        con.ExecuteDirect("update DREIFRSVALOR set VALOR = :pValor where CODIGODRE = :pCodigoDRE and "
                          "CODIGOEMPRESA = :pCodigoEmpresa and CONTADRE = :pContaDRE and DATA = :pData",
                          {valor, plano, empresa, conta, data});
        break;
    case TTipoOperacao::toDeletar:
        con.ExecuteDirect("delete from DREIFRSVALOR where CODIGODRE = :pCodigoDRE and CODIGOEMPRESA = "
                          ":pCodigoEmpresa and CONTADRE = :pContaDRE and DATA = :pData",
                          {plano, empresa, conta, data});
        break;
    case TTipoOperacao::toNenhuma:
        break;
    }
}

// Walks the whole grid, untouched rows included, since they come out as toNenhuma. The reload
// comes after the commit, so a failed save leaves the typed values in the grid.
void TVornDPConfigurarValoresIFRS::actGravarExecute() {
    auto& grade = Grade();
    // A row still being edited has to be posted first, or its typed value would be missed. This
    // happens before manutencao_ goes on, so BeforePost still marks the row.
    if (grade.EmEdicao()) grade.Post();
    // The company and plan are the loaded ones: a panel changed since does not redirect the rows.
    GetSessao().ExigirEmpresa(empresa_);
    manutencao_ = true;
    try {
        fw::Transacao transacao(GetSessao().GetConexao());
        for (grade.First(); !grade.Eof(); grade.Next()) {
            // Decided here, from the values, whatever the row was marked with.
            const auto operacao = OperacaoValorIFRS(grade.FieldByName("Valor").Value(),
                                                    grade.FieldByName("ValorOriginal").Value());
            GravarLinha(operacao);
        }
        transacao.Confirmar();
    } catch (...) {
        manutencao_ = false;
        throw;
    }
    manutencao_ = false;
    TnDMPowerParamTab::actGravarExecute();
    // The reload makes the saved values the new ValorOriginal. Without it a row just inserted
    // would still look unstored, and the next save would insert it again.
    Carregar();
}

// Discards the typed values by loading the stored ones again, which also clears the change flag.
void TVornDPConfigurarValoresIFRS::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    Carregar();
}

// Constructed during static initialisation. It reads the declaration, which is defined earlier in
// the same file and is therefore already built; moving it above the declaration would break that.
static const fw::RegistrarClasse<TVornDPConfigurarValoresIFRS> regDPConfigurarValoresIFRS{
    kClasseDPConfigurarValoresIFRS, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConfigurarValoresIFRS, kClasseDPConfigurarValoresIFRS)};

} // namespace vorn
