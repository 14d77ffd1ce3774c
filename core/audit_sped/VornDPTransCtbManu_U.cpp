#include "core/audit_sped/VornDPTransCtbManu_U.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>

namespace vorn {
namespace {

constexpr const char* kOrigensDatasTransCtbManu =
    "Não é permitido agrupar lançamentos de origens e/ou datas diferentes!";
constexpr const char* kDiferencaTransCtbManu =
    "Não é permitido agrupar lançamentos com diferenças entre débito / crédito!";
constexpr const char* kAlteradosTransCtbManu =
    "Os lançamentos marcados foram alterados por outro usuário depois de listados. Liste-os novamente.";

// The amount as the user reads it ("1.234,56"), in the browser as on the desktop.
fw::CampoResultado ValorTransCtbManu() {
    auto campo = fw::CampoValorResultado("ValorLctoCtb", "Valor");
    campo.formato = "#,##0.00";
    return campo;
}

std::vector<fw::CampoResultado> CamposGradeTransCtbManu() {
    return {{.nome = "ChaveLctoCtb", .tipo = fw::TipoCampo::Float, .caption = "Seqüencia"},
            {.nome = "DataLctoCtb",
             .tipo = fw::TipoCampo::Date,
             .caption = "Data",
             .formato = "dd/mm/yyyy - dddd"},
            ValorTransCtbManu(),
            {.nome = "ContaCtbDeb", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Débito"},
            {.nome = "ContaCtbCred", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Crédito"},
            {.nome = "ApelidoEstab", .tipo = fw::TipoCampo::String, .tamanho = 20, .caption = "Filial"},
            {.nome = "CodigoOrigLctoCtb", .tipo = fw::TipoCampo::String, .tamanho = 5, .caption = "Origem"},
            {.nome = "Gerar", .tipo = fw::TipoCampo::Smallint, .caption = "Gerar"}};
}

fw::ResultadoProcesso GradeTransCtbManu() {
    return {.nome = "nClientDataSet",
            .campos = CamposGradeTransCtbManu(),
            .totaisGrade = false,
            .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "Gerar"}};
}

fw::ItemParam EmpresaTransCtbManu() {
    return {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true};
}

const fw::DeclaracaoProcesso kDeclDPGerarTransCtbManu{
    .caption = "Gerar Transações Contábeis - Manual",
    .itens = {EmpresaTransCtbManu(),
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pCodigoOrigLctoCtb",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOORIGLCTOCTB"},
              {.alias = "pCodigoUsuario",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOUSUARIO"}},
    .resultados = {GradeTransCtbManu()},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = "Gerar Transações Contábeis - Manual",
               .ordem = 10}},
};

const fw::DeclaracaoProcesso kDeclDPDividirTransCtbManu{
    .caption = "Dividir Transações Contábeis",
    .itens = {EmpresaTransCtbManu(),
              {.alias = "pTransCtb",
               .caption = "Transação",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "TRANSCTB",
               .requerido = true}},
    .resultados = {GradeTransCtbManu()},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = "Dividir Transações Contábeis",
               .ordem = 30}},
};

fw::Decimal DecimalTransCtbManu(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal() : v.AsDecimal();
}

} // namespace

TVornDPTransCtbManu::TVornDPTransCtbManu(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                                         std::string captionTab)
    : TnDMPowerParamTab(s, declaracao), captionTab_(std::move(captionTab)) {
    auto& grade = Grade();
    for (const char* nome : {"ChaveLctoCtb", "DataLctoCtb", "ValorLctoCtb", "ContaCtbDeb", "ContaCtbCred",
                             "ApelidoEstab", "CodigoOrigLctoCtb"})
        grade.FieldByName(nome).SetReadOnly(true);
    grade.FieldByName("Gerar").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = campo.Value(); !v.IsNull() && v.AsInt64() != 0 && v.AsInt64() != 1)
            throw fw::EnField(campo.Nome(), "Informe 1 para marcar o lançamento ou 0 para desmarcá-lo.");
    });
    CriarTab("tabTransCtbManu", captionTab_);
    SetActionGravar(true);
    SetActionCancelar(true);
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        // Rows come only from the list.
        if (!FInOperation) throw fw::EAbort();
    });
    grade.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (FInOperation) return;
        Totalizar();
        SetTemAlteracao(true);
    });
}

void TVornDPTransCtbManu::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const auto texto = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FCodigoEmpresa = fw::InteiroOuZero(texto);
    if (FCodigoEmpresa == 0 || std::to_string(FCodigoEmpresa) != texto)
        throw fw::EnParam("pCodigoEmpresa", "Valor inválido para Codigo da Empresa");
    GetSessao().ExigirEmpresa(FCodigoEmpresa);
}

void TVornDPTransCtbManu::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    CarregarGrade();
    LimparSelecao();
}

void TVornDPTransCtbManu::CarregarGrade() {
    auto& con = GetSessao().GetConexao();
    fw::Valores valores{fw::Variant(FCodigoEmpresa)};
    const auto filtro = GetFiltroLctos(valores);
    const auto rs = con.ExecuteQuery(
        "SELECT CTB.CHAVELCTOCTB, CTB.DATALCTOCTB, CTB.VALORLCTOCTB, CTB.CONTACTBDEB, PD.DESCRCONTA, "
        "CTB.CONTACTBCRED, PC.DESCRCONTA, E.APELIDOESTAB, CTB.CODIGOORIGLCTOCTB FROM LCTOCTB CTB LEFT JOIN "
        "PLANOESPEC PD ON PD.CODIGOEMPRESA = CTB.CODIGOEMPRESA AND PD.CONTACTB = CTB.CONTACTBDEB LEFT JOIN "
        "PLANOESPEC PC ON PC.CODIGOEMPRESA = CTB.CODIGOEMPRESA AND PC.CONTACTB = CTB.CONTACTBCRED LEFT JOIN "
        "ESTAB "
        "E ON E.CODIGOEMPRESA = CTB.CODIGOEMPRESA AND E.CODIGOESTAB = CTB.CODIGOESTAB WHERE "
        "CTB.CODIGOEMPRESA = "
        ":pCodigoEmpresa" +
            filtro + " ORDER BY CTB.CODIGOORIGLCTOCTB, CTB.DATALCTOCTB DESC, CTB.CHAVELCTOCTB",
        valores);
    const auto conta = [&](std::size_t i, std::size_t c) {
        if (rs->Valor(i, c).IsNull() || rs->Valor(i, c).AsInt64() <= 0) return std::string();
        return rs->Valor(i, c).AsString() + " - " +
               (rs->Valor(i, c + 1).IsNull() ? "" : rs->Valor(i, c + 1).AsString());
    };
    auto& grade = Grade();
    FInOperation = true;
    try {
        grade.EmptyDataSet();
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            grade.Append();
            fw::GravarAutomatico(grade.FieldByName("ChaveLctoCtb"),
                                 fw::Variant(static_cast<double>(rs->Valor(i, 0).AsInt64())));
            fw::GravarAutomatico(grade.FieldByName("DataLctoCtb"), rs->Valor(i, 1));
            fw::GravarAutomatico(grade.FieldByName("ValorLctoCtb"),
                                 fw::Variant(DecimalTransCtbManu(rs->Valor(i, 2))));
            fw::GravarAutomatico(grade.FieldByName("ContaCtbDeb"), fw::Variant(conta(i, 3)));
            fw::GravarAutomatico(grade.FieldByName("ContaCtbCred"), fw::Variant(conta(i, 5)));
            fw::GravarAutomatico(grade.FieldByName("ApelidoEstab"),
                                 rs->Valor(i, 7).IsNull() ? fw::Variant("") : rs->Valor(i, 7));
            fw::GravarAutomatico(grade.FieldByName("CodigoOrigLctoCtb"), rs->Valor(i, 8));
            grade.FieldByName("Gerar").SetValue(fw::Variant(0));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        FInOperation = false;
        throw;
    }
    FInOperation = false;
}

void TVornDPTransCtbManu::LimparSelecao() {
    FDebito = FCredito = fw::Decimal();
    SetTemAlteracao(false);
}

// Each marked row counts on each side it has: a two-sided row moves both totals.
void TVornDPTransCtbManu::Totalizar() {
    FDebito = FCredito = fw::Decimal();
    auto& grade = Grade();
    if (grade.IsEmpty()) return;
    const auto posicao = grade.GetBookmark();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("Gerar").AsInteger() != 1) continue;
        const auto valor = DecimalTransCtbManu(grade.FieldByName("ValorLctoCtb").Value());
        if (!grade.FieldByName("ContaCtbDeb").AsString().empty()) FDebito = fw::RoundValor(FDebito + valor);
        if (!grade.FieldByName("ContaCtbCred").AsString().empty())
            FCredito = fw::RoundValor(FCredito + valor);
    }
    grade.GotoBookmark(posicao);
}

void TVornDPTransCtbManu::OpcaoTransManual() {
    auto& grade = Grade();
    if (grade.IsEmpty()) return;
    grade.Edit();
    grade.FieldByName("Gerar").SetValue(fw::Variant(grade.FieldByName("Gerar").AsInteger() == 1 ? 0 : 1));
    grade.Post();
}

std::vector<fw::CartaoCalculado> TVornDPTransCtbManu::CartoesCalculados(std::string_view nome) const {
    if (!fw::MesmoTexto(nome, Grade().Nome())) return {};
    return {
        {.nome = "Total", .titulo = "Total dos lançamentos selecionados", .cor = "red"},
        {.nome = "Debito", .titulo = "Débito", .valor = FDebito.Rescale(2).ToString()},
        {.nome = "Credito", .titulo = "Crédito", .valor = FCredito.Rescale(2).ToString()},
        {.nome = "Diferenca", .titulo = "Diferença", .valor = (FCredito - FDebito).Rescale(2).ToString()}};
}

// The marked rows are read again in the save's transaction: they must still carry the number they were
// listed with, share one origin and one date, and balance; then one conditional update gives them the new
// number and must change every one of them.
void TVornDPTransCtbManu::actGravarExecute() {
    auto& grade = Grade();
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    std::vector<fw::Variant> chaves;
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("Gerar").AsInteger() == 1)
            chaves.emplace_back(static_cast<long long>(grade.FieldByName("ChaveLctoCtb").AsFloat()));
    grade.First();
    if (chaves.empty()) {
        if (FCredito - FDebito != fw::Decimal()) throw fw::ENError(kDiferencaTransCtbManu);
        TnDMPowerParamTab::actGravarExecute();
        return;
    }
    auto& con = GetSessao().GetConexao();
    GetSessao().ExigirEmpresa(FCodigoEmpresa);
    const auto listada = TransacaoListada();
    const std::string naTransacao = listada ? " AND TRANSCTB = :pTransCtb" : " AND TRANSCTB IS NULL";
    fw::Valores valores{fw::Variant(FCodigoEmpresa)};
    if (listada) valores.push_back(fw::Variant(*listada));
    {
        const auto emExecucao = fw::TomarNumeracaoTransacoes(GetSessao(), FCodigoEmpresa);
        fw::Transacao transacao(con);
        const auto rs = con.ExecuteQuery(
            "SELECT COUNT(*), COUNT(DISTINCT CODIGOORIGLCTOCTB), COUNT(DISTINCT DATALCTOCTB), SUM(CASE WHEN "
            "CONTACTBDEB IS NOT NULL THEN VALORLCTOCTB ELSE 0 END), SUM(CASE WHEN CONTACTBCRED IS NOT NULL "
            "THEN "
            "VALORLCTOCTB ELSE 0 END) FROM LCTOCTB WHERE CODIGOEMPRESA = :pCodigoEmpresa" +
                naTransacao + " AND " + fw::CriarFiltroIn("CHAVELCTOCTB", chaves),
            valores);
        if (rs->Valor(0, 0).AsInt64() != static_cast<std::int64_t>(chaves.size()))
            throw fw::ENError(kAlteradosTransCtbManu);
        if (rs->Valor(0, 1).AsInt64() > 1 || rs->Valor(0, 2).AsInt64() > 1)
            throw fw::ENError(kOrigensDatasTransCtbManu);
        if (fw::RoundValor(DecimalTransCtbManu(rs->Valor(0, 3)) - DecimalTransCtbManu(rs->Valor(0, 4))) !=
            fw::Decimal())
            throw fw::ENError(kDiferencaTransCtbManu);
        SelecaoLctoCtb selecao{.empresa = FCodigoEmpresa,
                               .condicao = (listada ? std::string("LCTOCTB.TRANSCTB = :pTransCtb")
                                                    : std::string("LCTOCTB.TRANSCTB IS NULL")) +
                                           " AND " + fw::CriarFiltroIn("LCTOCTB.CHAVELCTOCTB", chaves)};
        if (listada) selecao.valores.emplace_back("pTransCtb", fw::Variant(*listada));
        // The rules first, so that a refused entry takes no number.
        TnEscritorLctoCtb escritor(GetSessao());
        const std::vector<AtribuicaoLctoCtb> numeracao{{"TRANSCTB", ":pNova"}};
        selecao.valores.emplace_back("pNova", fw::Variant());
        escritor.Checar(OperacaoLctoCtb::NumeroTransacao, selecao, numeracao);
        selecao.valores.back().second = fw::Variant(fw::PegarProximaTransacao(con, FCodigoEmpresa));
        const auto alterados = escritor.Alterar(OperacaoLctoCtb::NumeroTransacao, selecao, numeracao);
        if (alterados != static_cast<std::int64_t>(chaves.size())) throw fw::ENError(kAlteradosTransCtbManu);
        transacao.Confirmar();
    }
    TnDMPowerParamTab::actGravarExecute();
    CarregarGrade();
    LimparSelecao();
}

void TVornDPTransCtbManu::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    CarregarGrade();
    LimparSelecao();
}

// ---- The grouping: entries of a period without a number ----

TVornDPGerarTransCtbManu::TVornDPGerarTransCtbManu(fw::Sessao& s)
    : TVornDPTransCtbManu(s, kDeclDPGerarTransCtbManu, "Gerar Transação") {}

void TVornDPGerarTransCtbManu::ValidarDado() {
    TVornDPTransCtbManu::ValidarDado();
    FDataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    if (FDataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Valor inválido para Data Inicial");
    FDataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    if (FDataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Valor inválido para Data Final");
}

std::string TVornDPGerarTransCtbManu::GetFiltroLctos(fw::Valores& valores) {
    valores.push_back(fw::Variant(FDataInicial));
    valores.push_back(fw::Variant(FDataFinal));
    return " AND CTB.DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal AND CTB.TRANSCTB IS NULL" +
           fw::FilterInterval("CTB.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()),
                              fw::TipoFiltro::Numerico, true) +
           fw::FilterInterval("CTB.CODIGOORIGLCTOCTB", fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString()),
                              fw::TipoFiltro::Texto, true) +
           fw::FilterInterval("CTB.CODIGOUSUARIO", fw::Trim(Param("pCodigoUsuario").GetAsString()),
                              fw::TipoFiltro::Numerico, true);
}

// ---- The split: the rows of one transaction ----

TVornDPDividirTransCtbManu::TVornDPDividirTransCtbManu(fw::Sessao& s)
    : TVornDPTransCtbManu(s, kDeclDPDividirTransCtbManu, "Dividir Transação") {}

void TVornDPDividirTransCtbManu::ValidarDado() {
    TVornDPTransCtbManu::ValidarDado();
    const auto texto = fw::Trim(Param("pTransCtb").GetAsString());
    if (texto.empty() || texto.find_first_not_of("0123456789") != std::string::npos)
        throw fw::EnParam("pTransCtb", "Valor inválido para Transação!");
    FTransCtb = Param("pTransCtb").GetAsInt64();
}

std::string TVornDPDividirTransCtbManu::GetFiltroLctos(fw::Valores& valores) {
    valores.push_back(fw::Variant(FTransCtb));
    return " AND CTB.TRANSCTB = :pTransCtb";
}

static const fw::RegistrarClasse<TVornDPGerarTransCtbManu> regDPGerarTransCtbManu{
    "TVornDPGerarTransCtbManu", "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPGerarTransCtbManu, "TVornDPGerarTransCtbManu")};
static const fw::RegistrarClasse<TVornDPDividirTransCtbManu> regDPDividirTransCtbManu{
    "TVornDPDividirTransCtbManu", "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPDividirTransCtbManu, "TVornDPDividirTransCtbManu")};

} // namespace vorn
