#include "core/entry_utilities/bulk_changes/VornDPAglutinarTransCtb_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPAglutinarTransCtb = "TVornDPAglutinarTransCtb";
constexpr const char* kDiferencaAglutinarTransCtb =
    "Não é permitido aglutinar transações com diferenças entre débito / crédito!";
// The debit and credit totals per transaction of the day: a value counts on each side that names an account.
constexpr const char* kTotaisAglutinarTransCtb =
    "select TRANSCTB, sum(case when coalesce(CONTACTBDEB, 0) <> 0 then VALORLCTOCTB else 0 end), "
    "sum(case when coalesce(CONTACTBCRED, 0) <> 0 then VALORLCTOCTB else 0 end) from LCTOCTB where "
    "CODIGOEMPRESA = :pCodigoEmpresa and DATALCTOCTB = :pData";

fw::ItemParam TransacaoAglutinarTransCtb(const char* alias, const char* caption, const char* hint) {
    return {.alias = alias,
            .caption = caption,
            .hint = hint,
            .tipo = fw::TipoItemParam::Inteiro,
            .requerido = true,
            // The panel's day feeds the lookup's date, bound: only that day's transactions are offered.
            .consulta = {.classe = "TVornDCLctoCtbTrans",
                         .camposChave = "DATALCTOCTB;TRANSCTB",
                         .camposLigacao = "pData"}};
}

const fw::DeclaracaoProcesso kDeclDPAglutinarTransCtb{
    .caption = "Aglutinar Transações Contábeis",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pData",
             .hint = "Informe a data para filtrar as transações",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            TransacaoAglutinarTransCtb("pTransInicial", "Transação Inicial",
                                       "Informe a transação inicial para filtro"),
            TransacaoAglutinarTransCtb("pTransFinal", "Transação Final",
                                       "Informe a transação final para filtro"),
            TransacaoAglutinarTransCtb("pTransDest", "Transação Destino",
                                       "Informe a transação destino e que as demais serão aglutinadas"),
        },
    .resultados = {{.nome = "nClientDataSet",
                    .campos = {{.nome = "Transacao", .tipo = fw::TipoCampo::Float, .caption = "Transação"},
                               {.nome = "Data", .tipo = fw::TipoCampo::Date, .formato = "dd/mm/yyyy"},
                               fw::CampoValorResultado("Debito", "Débito"),
                               fw::CampoValorResultado("Credito", "Crédito"),
                               fw::CampoValorResultado("Diferenca", "Diferença"),
                               {.nome = "Aglutinar", .tipo = fw::TipoCampo::Smallint}},
                    .totaisGrade = false,
                    // A marked row shows green in the browser, as the desktop grid paints it.
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "Aglutinar"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = "Aglutinar Transações Contábeis",
               .ordem = 40}},
};

fw::Decimal DecimalAglutinarTransCtb(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal{} : v.AsDecimal();
}

// A money column "#,##0.00" with its caption.
void ValorAglutinarTransCtb(fw::TnClientDataSet& ds, const char* nome, const char* caption) {
    auto& campo = ds.AddField(nome, fw::TipoCampo::FMTBcd, 18, 2);
    campo.SetDisplayLabel(caption);
    campo.SetDisplayFormat("#,##0.00");
}

// Only the mark is typed, 1 to merge the transaction or 0 to leave it.
void PrepararGradeAglutinarTransCtb(fw::TnClientDataSet& grade) {
    for (const char* nome : {"Transacao", "Data", "Debito", "Credito", "Diferenca"})
        grade.FieldByName(nome).SetReadOnly(true);
    for (const char* nome : {"Debito", "Credito", "Diferenca"})
        grade.FieldByName(nome).SetDisplayFormat("#,##0.00");
    grade.FieldByName("Aglutinar").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = campo.Value(); !v.IsNull() && v.AsInt64() != 0 && v.AsInt64() != 1)
            throw fw::EnField(campo.Nome(), "Informe 1 para aglutinar a transação ou 0 para deixá-la.");
    });
}

std::unique_ptr<fw::TnClientDataSet> CriarDestinoAglutinarTransCtb() {
    auto destino = std::make_unique<fw::TnClientDataSet>("cdsTransDest");
    ValorAglutinarTransCtb(*destino, "Debito", "Débito");
    ValorAglutinarTransCtb(*destino, "Credito", "Crédito");
    ValorAglutinarTransCtb(*destino, "Diferenca", "Diferença");
    destino->CreateDataSet();
    return destino;
}

} // namespace

TVornDPAglutinarTransCtb::TVornDPAglutinarTransCtb(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPAglutinarTransCtb), transDest_(CriarDestinoAglutinarTransCtb()) {
    PrepararGradeAglutinarTransCtb(Grade());
    CriarTab("tabAglutinarTransacoes", "Aglutinar Transações");
    SetActionGravar(true);
    SetActionCancelar(true);
    AddAction("actMarcarTodas", "Marcar Todas", [this](fw::TnAction&) {
        actMarcarTodasExecute();
    }).SetHint("Marcar todas para Sim ou para Não");
    // Offered beside the grid's save in the browser.
    PublicarAcaoResultado("actMarcarTodas");
    Grade().SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        // Only the listed transactions may be marked.
        if (!FEmOperacao) throw fw::EAbort();
    });
    Grade().SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (FEmOperacao) return;
        AtualizarTotaisDestino();
        SetTemAlteracao(true);
    });
}

void TVornDPAglutinarTransCtb::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    auto& sessao = GetSessao();
    // The panel's company, which the user sees and may change, not the session's active one.
    FCodigoEmpresa = static_cast<int>(NumeroPainelLimpeza(fw::Trim(Param("pCodigoEmpresa").GetAsString())));
    sessao.ExigirEmpresa(FCodigoEmpresa);
    FDataTrans = Param("pData").TentarData().value_or(fw::Data{});
    if (FDataTrans.IsNull()) throw fw::EnParam("pData", "Data inválida!");
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    FTransInicial = NumeroPainelLimpeza(texto("pTransInicial"));
    FTransFinal = NumeroPainelLimpeza(texto("pTransFinal"));
    FTransDestino = NumeroPainelLimpeza(texto("pTransDest"));
    auto& con = sessao.GetConexao();
    const auto data = sessao.SQL().PegarValorCampo(
        "LCTOCTB", "DATALCTOCTB", "CODIGOEMPRESA = :pCodigoEmpresa and TRANSCTB = :pTransDest",
        {fw::Variant(FCodigoEmpresa), fw::Variant(static_cast<long long>(FTransDestino))});
    if (data.IsNull()) {
        // A number no entry uses is kept; no number gets a new one.
        if (FTransDestino <= 0) FTransDestino = fw::PegarProximaTransacao(con, FCodigoEmpresa);
        return;
    }
    if (data.AsData() == FDataTrans) return;
    const auto pergunta = fmt::format("A Transação Destino \"{}\" está sendo utilizada na data de \"{}\".\r\n"
                                      "Deseja criar uma nova Transação?",
                                      FTransDestino, data.AsData().ToString());
    if (fw::nMessageDlg(pergunta, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "AglutinarTransCtbNova") != 0)
        throw fw::EAbort();
    FTransDestino = fw::PegarProximaTransacao(con, FCodigoEmpresa);
}

void TVornDPAglutinarTransCtb::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
    // An empty list says why rather than showing nothing.
    if (Grade().IsEmpty())
        Msg(fw::TipoMensagem::Aviso,
            fmt::format("Nenhuma transação da empresa {} em {} entre as transações {} e {} para aglutinar "
                        "(a transação destino {} não é listada).",
                        FCodigoEmpresa, FDataTrans.ToString(), FTransInicial, FTransFinal, FTransDestino));
}

void TVornDPAglutinarTransCtb::Carregar() {
    auto& con = GetSessao().GetConexao();
    const fw::Valores dia{fw::Variant(FCodigoEmpresa), fw::Variant(FDataTrans)};
    const auto destino = fw::ExecutarSQL(
        con, std::string(kTotaisAglutinarTransCtb) + " and TRANSCTB = :pTransDest group by TRANSCTB",
        {dia[0], dia[1], fw::Variant(static_cast<long long>(FTransDestino))});
    debitoDestino_ = creditoDestino_ = fw::Decimal{};
    for (const auto& linha : destino->Linhas()) {
        debitoDestino_ = DecimalAglutinarTransCtb(linha[1]);
        creditoDestino_ = DecimalAglutinarTransCtb(linha[2]);
    }
    // The destination itself is never listed.
    const auto rs =
        fw::ExecutarSQL(con,
                        std::string(kTotaisAglutinarTransCtb) +
                            " and TRANSCTB between :pTransInicial and :pTransFinal and TRANSCTB <> "
                            ":pTransDest group by TRANSCTB order by TRANSCTB",
                        {dia[0], dia[1], fw::Variant(static_cast<long long>(FTransInicial)),
                         fw::Variant(static_cast<long long>(FTransFinal)),
                         fw::Variant(static_cast<long long>(FTransDestino))});
    auto& grade = Grade();
    FEmOperacao = true;
    grade.DisableControls();
    try {
        grade.EmptyDataSet();
        for (const auto& linha : rs->Linhas()) {
            const auto debito = DecimalAglutinarTransCtb(linha[1]);
            const auto credito = DecimalAglutinarTransCtb(linha[2]);
            grade.Append();
            fw::GravarAutomatico(grade.FieldByName("Transacao"),
                                 fw::Variant(static_cast<double>(linha[0].AsInt64())));
            fw::GravarAutomatico(grade.FieldByName("Data"), fw::Variant(FDataTrans));
            fw::GravarAutomatico(grade.FieldByName("Debito"), fw::Variant(debito));
            fw::GravarAutomatico(grade.FieldByName("Credito"), fw::Variant(credito));
            fw::GravarAutomatico(grade.FieldByName("Diferenca"),
                                 fw::Variant(fw::RoundValor((debito - credito).Abs())));
            grade.FieldByName("Aglutinar").SetValue(fw::Variant(0));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        grade.EnableControls();
        FEmOperacao = false;
        throw;
    }
    grade.EnableControls();
    FEmOperacao = false;
    AtualizarTotaisDestino();
    SetTemAlteracao(false);
}

void TVornDPAglutinarTransCtb::AtualizarTotaisDestino() {
    auto debito = debitoDestino_;
    auto credito = creditoDestino_;
    auto& grade = Grade();
    const bool vazia = grade.IsEmpty();
    const auto posicao = vazia ? fw::Bookmark{} : grade.GetBookmark();
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("Aglutinar").AsInteger() == 1) {
            debito += DecimalAglutinarTransCtb(grade.FieldByName("Debito").Value());
            credito += DecimalAglutinarTransCtb(grade.FieldByName("Credito").Value());
        }
    if (!vazia) grade.GotoBookmark(posicao);
    auto& destino = TransDest();
    destino.EmptyDataSet();
    destino.Append();
    destino.FieldByName("Debito").SetValue(fw::Variant(fw::RoundValor(debito)));
    destino.FieldByName("Credito").SetValue(fw::Variant(fw::RoundValor(credito)));
    destino.FieldByName("Diferenca").SetValue(fw::Variant(fw::RoundValor((debito - credito).Abs())));
    destino.Post();
}

std::vector<fw::CartaoCalculado> TVornDPAglutinarTransCtb::CartoesCalculados(std::string_view nome) const {
    if (!fw::MesmoTexto(nome, Grade().Nome()) || transDest_->IsEmpty()) return {};
    const auto valor = [this](const char* campo) {
        return transDest_->FieldByName(campo).AsDecimal().Rescale(2).ToString();
    };
    return {{.nome = "TransDest",
             .titulo = fmt::format("Transação Destino: {} - {}", FTransDestino, FDataTrans.ToString())},
            {.nome = "Debito", .titulo = "Débito", .valor = valor("Debito")},
            {.nome = "Credito", .titulo = "Crédito", .valor = valor("Credito")},
            {.nome = "Diferenca", .titulo = "Diferença", .valor = valor("Diferenca"), .cor = "red"}};
}

void TVornDPAglutinarTransCtb::InverterMarca() {
    auto& grade = Grade();
    if (grade.IsEmpty()) return;
    grade.Edit();
    grade.FieldByName("Aglutinar")
        .SetValue(fw::Variant(grade.FieldByName("Aglutinar").AsInteger() == 1 ? 0 : 1));
    grade.Post();
}

void TVornDPAglutinarTransCtb::actMarcarTodasExecute() {
    auto& grade = Grade();
    if (grade.IsEmpty()) return;
    const auto posicao = grade.GetBookmark();
    FEmOperacao = true;
    try {
        for (grade.First(); !grade.Eof(); grade.Next()) {
            grade.Edit();
            grade.FieldByName("Aglutinar")
                .SetValue(fw::Variant(grade.FieldByName("Aglutinar").AsInteger() == 0 ? 1 : 0));
            grade.Post();
        }
    } catch (...) {
        FEmOperacao = false;
        throw;
    }
    FEmOperacao = false;
    grade.GotoBookmark(posicao);
    AtualizarTotaisDestino();
    SetTemAlteracao(true);
}

// One update over the marked transactions of the day, after the destination's balance is read again from the
// database in the same transaction: the rows on screen may be stale.
void TVornDPAglutinarTransCtb::actGravarExecute() {
    auto& grade = Grade();
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    // An error, not a message: a save that returns normally counts as done in the browser.
    if (TransDest().FieldByName("Diferenca").AsDecimal() != fw::Decimal{})
        throw fw::ENError(kDiferencaAglutinarTransCtb);
    std::vector<fw::Variant> origens;
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("Aglutinar").AsInteger() == 1)
            origens.emplace_back(static_cast<long long>(grade.FieldByName("Transacao").AsFloat()));
    grade.First();
    if (!origens.empty()) {
        auto& sessao = GetSessao();
        auto& con = sessao.GetConexao();
        sessao.ExigirEmpresa(FCodigoEmpresa);
        auto todas = origens;
        todas.emplace_back(static_cast<long long>(FTransDestino));
        const fw::Valores dia{fw::Variant(FCodigoEmpresa), fw::Variant(FDataTrans)};
        const auto emExecucao = fw::TomarNumeracaoTransacoes(sessao, FCodigoEmpresa);
        try {
            fw::Transacao transacao(con);
            const auto totais = fw::ExecutarSQL(
                con,
                "select sum(case when coalesce(CONTACTBDEB, 0) <> 0 then VALORLCTOCTB else 0 end) - sum(case "
                "when coalesce(CONTACTBCRED, 0) <> 0 then VALORLCTOCTB else 0 end) from LCTOCTB where "
                "CODIGOEMPRESA = :pCodigoEmpresa and DATALCTOCTB = :pData and " +
                    fw::CriarFiltroIn("TRANSCTB", todas),
                dia);
            if (fw::RoundValor(DecimalAglutinarTransCtb(totais->Linhas().at(0)[0])) != fw::Decimal{})
                throw fw::ENError(kDiferencaAglutinarTransCtb);
            try {
                TnEscritorLctoCtb(sessao).Alterar(
                    OperacaoLctoCtb::NumeroTransacao,
                    {.empresa = FCodigoEmpresa,
                     .condicao = "DATALCTOCTB = :pDataLctoCtb and " + fw::CriarFiltroIn("TRANSCTB", origens),
                     .valores = {{"pDataLctoCtb", dia[1]},
                                 {"pTransCtbDest", fw::Variant(static_cast<long long>(FTransDestino))}}},
                    {{"TRANSCTB", ":pTransCtbDest"}});
            } catch (const fw::EBancoDados&) {
                throw;
            } catch (const fw::ENError& e) {
                // An entry the entries' rules refuse names itself.
                throw fw::EnParam("pTransDest", e.what());
            }
            transacao.Confirmar();
        } catch (const fw::EBancoDados& e) {
            // The database's own words go to the log; the user is told what the save did to the destination.
            fw::Log::Erro("Aglutinação de transações recusada: {}",
                          e.TextoDriver().empty() ? e.what() : e.TextoDriver());
            const auto texto =
                fw::RecusaDeRestricao(e.Tipo())
                    ? std::string(
                          fw::RecusaNosCampos(e, Param("pTransDest").Caption(), "pTransDest", false).what())
                    : fw::TextoErroBDParaUsuario(e);
            throw fw::EnParam("pTransDest", "Ocorreu um problema ao tentar gravar! " + texto);
        }
    }
    TnDMPowerParamTab::actGravarExecute();
    Carregar();
}

void TVornDPAglutinarTransCtb::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    Carregar();
}

static const fw::RegistrarClasse<TVornDPAglutinarTransCtb> regDPAglutinarTransCtb{
    kClasseDPAglutinarTransCtb, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPAglutinarTransCtb, kClasseDPAglutinarTransCtb)};

} // namespace vorn
