/*
 * Lists managerial entries for a chosen period and set of filters, and opens or prints what it
 * found. ValidarDado turns the panel's texts into p_, and ExecutarProcesso runs the query with p_,
 * receiving each line through DestinoDataSetConsultaLctoGer, which fills the result dataset and
 * hands long results to files. The three actions then work on that dataset: opening the entry,
 * opening its cost-centre split, and printing. The order of the result's columns is shared by the
 * declaration, the column enum and the destination, and must agree in all three.
 */
#include "core/cost_centre_budgets/VornDPConsultaLctoGer_U.h"

#include "core/cost_centre_budgets/ExportacaoResultadoGer.h"
#include "core/entry_utilities/AbrirLctoCtb.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseConsultaLctoGer = "TVornDPConsultaLctoGer";
constexpr const char* kResultadoConsultaLctoGer = "nClientDataSet";
// Created in the constructor, given to the export as the order of its files, and activated once
// the load has ended.
constexpr const char* kIndiceConsultaLctoGer = "CDSIndexDesc";
constexpr const char* kTagConsultaLctoGer = "Individual";

// No caption is set here; just the dictionary name is given to describe the item.
fw::ItemParam InclusaoConsultaLctoGer(std::string alias, std::string dicionario) {
    return {.alias = std::move(alias), .tipo = TipoItemParam::Inclusao, .dicionario = std::move(dicionario)};
}

// These items share one general numeric dictionary entry, so each brings its own caption.
fw::ItemParam NumeroConsultaLctoGer(std::string alias, std::string caption, std::string hint = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = TipoItemParam::Numero,
            .dicionario = "DICNUMERICO"};
}

fw::CampoResultado TextoConsultaLctoGer(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

// The aliases are the names by which ValidarDado and ImprimirConsulta read the panel, so renaming
// one means changing it there too. The currency item is invisible: its value has to be set by
// something other than the user's typing.
const fw::DeclaracaoProcesso kDeclConsultaLctoGer{
    .caption = "Consulta dos Lançamentos Gerenciais",
    .itens = {InclusaoConsultaLctoGer("pCodigoEmpresa", "CODIGOEMPRESA"),
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA"},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA"},
              InclusaoConsultaLctoGer("pCodigoCentroCusto", "CODIGOCENTROCUSTO"),
              InclusaoConsultaLctoGer("pContaCtb", "CONTACTB"),
              InclusaoConsultaLctoGer("pCodigoEstab", "CODIGOESTAB"),
              NumeroConsultaLctoGer("pChaveInicial", "Sequência Inicial"),
              NumeroConsultaLctoGer("pChaveFinal", "Sequência Final"),
              NumeroConsultaLctoGer("pTransCtbInicial", "Transação Inicial", "Informe a transação inicial"),
              NumeroConsultaLctoGer("pTransCtbFinal", "Transação Final", "Informe a transação final"),
              {.alias = "pTipoLancamento",
               .caption = "Tipo Lançamento",
               .hint = "Informe o tipo do lançamento para o controle dos saldos",
               .tipo = TipoItemParam::CheckList,
               .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"},
              InclusaoConsultaLctoGer("pCodigoHistCtb", "CODIGOHISTCTB"),
              {.alias = "pComplementoHist", .caption = "Complemento Histórico", .tipo = TipoItemParam::Texto},
              InclusaoConsultaLctoGer("pCodigoUsuario", "CODIGOUSUARIO"),
              InclusaoConsultaLctoGer("pOrigemLcto", "CODIGOORIGLCTOCTB"),
              InclusaoConsultaLctoGer("pLote", "CODIGOLOTECTB"),
              {.alias = "pCodigoMoeda", .tipo = TipoItemParam::Texto, .visivel = false}},
    .resultados =
        {{.nome = kResultadoConsultaLctoGer,
          .campos = {{.nome = "DATALCTOCTB", .dicionario = "DICDATA"},
                     TextoConsultaLctoGer("NUMERODCTO", 20, "Número Documento"),
                     {.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Largeint, .caption = "Centro Custo"},
                     fw::CampoContaResultado("CONTACTBDEB", "Débito"),
                     fw::CampoContaResultado("CONTACTBCRED", "Crédito"),
                     fw::CampoValorResultado("VALORLCTOGER", "Valor"),
                     TextoConsultaLctoGer("HISTORICO", 300, "Histórico"),
                     {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
                     {.nome = "TRANSCTB", .tipo = TipoCampo::Largeint, .caption = "Transação"},
                     {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
                     TextoConsultaLctoGer("APELIDOESTAB", 10, "Filial"),
                     TextoConsultaLctoGer("NOMEUSUARIO", 20, "Usuário"),
                     TextoConsultaLctoGer("ORIGEMDADO", 11, "Origem"),
                     TextoConsultaLctoGer("TIPOLANCAMENTO", 2, "Tipo Lançamento")}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas",
               .caption = "Lançamentos Gerenciais",
               .ordem = 50,
               .atalho = "Ctrl+Shift+F4"}},
};

// The result's columns, in the order declared above.
enum ColunaResultadoLctoGer : std::size_t {
    // Positions count from 0 and index the dataset's fields directly. A column added to the
    // declaration needs its entry at the same place here, or values would land in the wrong
    // columns.
    kRlData,
    kRlNumero,
    kRlCentro,
    kRlDeb,
    kRlCred,
    kRlValor,
    kRlHistorico,
    kRlChave,
    kRlTrans,
    kRlEstab,
    kRlApelido,
    kRlUsuario,
    kRlOrigem,
    kRlTipo,
    // Not a column: it comes after the 14 columns and so holds their number, 14, which sizes the
    // field array.
    kRlTotal,
};

// The result dataset as destination; from the limit on, its rows go to files in the list's order.
class DestinoDataSetConsultaLctoGer : public DestinoConsultaLctoGer {
public:
    DestinoDataSetConsultaLctoGer(fw::TnClientDataSet& ds, std::int64_t limite, std::filesystem::path base)
        : ds_(ds), exportacao_(ds, limite, std::move(base), "ConsultaLctoGer_", kIndiceConsultaLctoGer) {
        // Field pointers are taken once so that each row is written without searching by name.
        // They hold while the dataset keeps its fields, so the result must not be laid out again
        // during a load.
        for (std::size_t i = 0; i < campos_.size(); ++i)
            campos_[i] = &ds.Fields()[i];
    }

    void Acrescentar(const LinhaConsultaLctoGer& l) override {
        ds_.Append();
        // A missing code leaves the column null instead of writing 0. The open actions depend on
        // this: a null debit account marks a credit line.
        const auto codigo = [&](std::size_t i, const std::optional<std::int64_t>& v) {
            if (v) campos_[i]->SetValue(fw::Variant(static_cast<long long>(*v)));
        };
        // Empty text also stays null, so a column with nothing in it is not told apart from one
        // with an empty string.
        const auto texto = [&](std::size_t i, const std::string& v) {
            if (!v.empty()) campos_[i]->SetValue(fw::Variant(v));
        };
        campos_[kRlData]->SetValue(fw::Variant(l.Data));
        texto(kRlNumero, l.NumeroDcto);
        codigo(kRlCentro, l.CodigoCentroCusto);
        codigo(kRlDeb, l.ContaDeb);
        codigo(kRlCred, l.ContaCred);
        campos_[kRlValor]->SetValue(fw::Variant(l.Valor));
        texto(kRlHistorico, l.Historico);
        codigo(kRlChave, l.Chave);
        codigo(kRlTrans, l.Transacao);
        // Written directly because the helper above takes 64-bit codes and would store the
        // establishment as that type.
        if (l.CodigoEstab) campos_[kRlEstab]->SetValue(fw::Variant(*l.CodigoEstab));
        texto(kRlApelido, l.ApelidoEstab);
        texto(kRlUsuario, l.Usuario);
        texto(kRlOrigem, l.Origem);
        texto(kRlTipo, l.TipoLancamento);
        ds_.Post();
        // Reported after Post, when the row is complete in the dataset and can be counted or
        // written out.
        exportacao_.Postado();
    }

    ExportacaoResultadoGer& Exportacao() { return exportacao_; }

private:
    // Held by reference, so the dataset must outlive the destination; here it belongs to the
    // process that creates the destination in ExecutarProcesso.
    fw::TnClientDataSet& ds_;
    std::array<fw::TnField*, kRlTotal> campos_{};
    ExportacaoResultadoGer exportacao_;
};

// In a web job the job's own folder, from which the browser downloads the files; elsewhere the user's
// temporary folder.
std::filesystem::path PastaArquivosConsultaLctoGer(fw::Sessao& sessao) {
    const auto& atual = sessao.Servico<fw::JobAtual>();
    return atual.job ? atual.pasta : fw::PegarDirTempUsuario();
}

// A number typed in a numeric item; empty for none.
std::optional<std::int64_t> NumeroItemConsultaLctoGer(fw::TnDMPowerParam& dm, const char* alias) {
    // The text is tested before the number is read, because a blank item means no limit while a
    // typed 0 is a real limit of 0.
    const auto texto = fw::Trim(dm.Param(alias).GetAsString());
    if (texto.empty()) return std::nullopt;
    return dm.Param(alias).GetAsDecimal().ToInt64();
}

} // namespace

TVornDPConsultaLctoGer::TVornDPConsultaLctoGer(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclConsultaLctoGer) {
    // The index sorts by date and then by sequence, which gives entries of the same day a fixed
    // order.
    Resultado(kResultadoConsultaLctoGer)
        .AddIndex(kIndiceConsultaLctoGer, "DATALCTOCTB;CHAVELCTOCTB", "DATALCTOCTB;CHAVELCTOCTB");
}

void TVornDPConsultaLctoGer::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The handlers capture this module, so they always act on the row that is current when the
    // action is fired.
    auto& abrir = AddAction("ActAbrirCadastro", "Cadastro", [this](fw::TnAction&) { AbrirCadastroAtual(); });
    abrir.SetHint("Cadastro do Lançamentos");
    abrir.SetAtalho("Ctrl+Enter");
    auto& relatorio =
        AddAction("actExibirRelatorioLctoCtb", "Relatório", [this](fw::TnAction&) { ImprimirConsulta(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    auto& rateio = AddAction("ActLctoGerCloud", "Lançamentos Gerenciais",
                             [this](fw::TnAction&) { AbrirLctoGerCloudAtual(); });
    rateio.SetHint("Centros de custo deste lado do lançamento");
    // Opening the entry and opening its split depend on a row, so these two are published on the
    // result; the report covers the whole list and is not.
    PublicarAcaoResultado("ActAbrirCadastro");
    PublicarAcaoResultado("ActLctoGerCloud");
}

void TVornDPConsultaLctoGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& sessao = GetSessao();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // Filled as a local and moved to p_ at the very end, so a check that fails leaves the previous
    // parameters whole.
    ParametrosConsultaLctoGer p;
    // One company for the lines and the closings: the panel's, or the active one when the panel has none.
    auto empresa = texto("pCodigoEmpresa");
    if (empresa.empty()) empresa = fw::Trim(sessao.GetGlobais().Ler("gCodigoEmpresaAtiva"));
    int codigo = 0;
    // The whole text must be one positive number. "12" gives 12, while "12a" and "1;2" stop before
    // the end and are refused, as are an empty text and 0.
    const auto [fim, erro] = std::from_chars(empresa.data(), empresa.data() + empresa.size(), codigo);
    if (erro != std::errc{} || fim != empresa.data() + empresa.size() || codigo <= 0)
        throw fw::EnParam("pCodigoEmpresa", "Informe uma empresa!");
    // Placed ahead of the queries below that use the company, and applied to the active company as
    // much as to a typed one.
    sessao.ExigirEmpresa(codigo);
    p.CodigoEmpresa = codigo;
    // A blank date stays null and sets no limit on that side; a text that yields no date is
    // refused instead of being taken as blank.
    if (!texto("pDataInicial").empty()) {
        p.DataInicial = Param("pDataInicial").GetAsDate();
        if (p.DataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial inválida!");
    }
    if (!texto("pDataFinal").empty()) {
        p.DataFinal = Param("pDataFinal").GetAsDate();
        if (p.DataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Data final inválida!");
    }
    // Compared when both ends are given. Equal dates pass and select a single day.
    if (!p.DataInicial.IsNull() && !p.DataFinal.IsNull() && p.DataFinal < p.DataInicial)
        throw fw::EnParam("pDataInicial", "Data inicial maior que data final!");
    // Interval texts are checked against the grammar here, so a bad one names its item.
    const auto intervalo = [&](const char* alias, fw::TipoFiltro tipo) {
        auto t = texto(alias);
        try {
            // The parsed result is dropped: the call is there for its exception, and the original
            // text is what goes into the parameters.
            fw::ParseIntervalo(t, tipo);
        } catch (const fw::EFiltroInvalido& e) {
            throw fw::EnParam(alias, e.what());
        }
        return t;
    };
    p.CodCentroCusto = intervalo("pCodigoCentroCusto", fw::TipoFiltro::Numerico);
    p.CodEstab = intervalo("pCodigoEstab", fw::TipoFiltro::Numerico);
    p.CodHistorico = intervalo("pCodigoHistCtb", fw::TipoFiltro::Numerico);
    p.CodUsuario = intervalo("pCodigoUsuario", fw::TipoFiltro::Numerico);
    // Origin codes are brought to upper case after the check, so a lower-case entry selects the
    // same origins.
    p.OrigemLcto = fw::MaiusculaASCII(intervalo("pOrigemLcto", fw::TipoFiltro::Texto));
    p.CodLote = intervalo("pLote", fw::TipoFiltro::Numerico);
    p.ComplHistorico = texto("pComplementoHist");
    // The typed accounts are replaced by the analytic accounts they cover, read from the company's
    // chart. A blank item leaves the text empty.
    if (const auto contas = texto("pContaCtb"); !contas.empty()) {
        std::vector<std::int64_t> lista;
        try {
            lista = fw::PegarContasAnaliticas(sessao.GetConexao(), p.CodigoEmpresa, contas);
        } catch (const fw::ENError& e) {
            throw fw::EnParam("pContaCtb", e.what());
        }
        // A selection covering no analytic account selects nothing rather than everything.
        p.ContaCtb = lista.empty() ? std::string("-1") : std::string();
        // Joins the accounts with semicolons and none in front: 101 and 102 become "101;102". For
        // an empty list the loop does not run and "-1" stays alone.
        for (const auto conta : lista)
            p.ContaCtb += (p.ContaCtb.empty() ? "" : ";") + std::to_string(conta);
    }
    p.ChaveInicial = NumeroItemConsultaLctoGer(*this, "pChaveInicial");
    p.ChaveFinal = NumeroItemConsultaLctoGer(*this, "pChaveFinal");
    p.TransInicial = NumeroItemConsultaLctoGer(*this, "pTransCtbInicial");
    p.TransFinal = NumeroItemConsultaLctoGer(*this, "pTransCtbFinal");
    // Blank pieces are skipped, so nothing marked leaves the list empty. Marks of LN and LF give
    // two entries, and any code outside the three known ones stops the validation.
    for (const auto& tipo : fw::StrToStrArray(texto("pTipoLancamento"), ";"))
        if (const auto t = fw::Trim(tipo); !t.empty()) {
            if (t != "LN" && t != "LS" && t != "LF")
                throw fw::EnParam("pTipoLancamento", "Tipo de lançamento inválido: " + t);
            p.TiposLancamento.push_back(t);
        }
    // The conversion leaves 0 in place when the text is blank or not a number, and a negative
    // number is raised to 0, so 0 stands for no currency chosen.
    int moeda = 0;
    const auto textoMoeda = texto("pCodigoMoeda");
    std::from_chars(textoMoeda.data(), textoMoeda.data() + textoMoeda.size(), moeda);
    p.CodigoMoeda = std::max(moeda, 0);
    // With no currency the option is not looked up at all, since the left side is already false.
    p.MoedaFuncional =
        p.CodigoMoeda != 0 && fw::ControleOpcaoMoedaFuncional(sessao).TemFilialComOpcaoValida(
                                  p.CodigoEmpresa, p.CodigoMoeda, p.CodEstab, p.DataInicial, p.DataFinal);
    // Loaded at validation, so the run uses the entry filter as it was at that moment.
    if (fw::FiltroLctoCtbAtivo(sessao)) p.FiltroLctoCtb = fw::CarregarFiltroLctoCtbAtivo(sessao);
    p_ = std::move(p);
}

void TVornDPConsultaLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& ds = Resultado(kResultadoConsultaLctoGer);
    auto& con = sessao.GetConexao();
    // Controls stay off from here until the end, both on success and on failure, so the screen
    // does not follow each row.
    ds.DisableControls();
    // Rows are appended without an active index, which spares placing each one in order; the index
    // is set again after the load.
    ds.SetIndexName("");
    ds.EmptyDataSet();
    // Results of the last run are cleared before anything can fail, so an error does not leave an
    // old folder or status behind.
    pastaExportada_.clear();
    textoStatus_.clear();
    ultima_ = {};
    // Created outside the try because the messages after it still ask the export for its rows and
    // files.
    DestinoDataSetConsultaLctoGer destino(ds, limiteLinhas_, PastaArquivosConsultaLctoGer(sessao));
    // True just while the read transaction is open. A failure to start it, or one in Concluir
    // after the commit, must not close it in the handler.
    bool leitura = false;
    try {
        con.StartTransactionRO(1);
        leitura = true;
        // The callback answers whether to go on: true while the user has not cancelled, false
        // afterwards.
        ultima_ = GerarConsultaLctoGer(con, p_, destino, [this] { return !Cancelado(); });
        con.CommitRO(1);
        leitura = false;
        // Finishing the files comes after the commit, so it does not keep the read transaction
        // open. An empty folder means nothing was exported.
        pastaExportada_ = destino.Exportacao().Concluir();
    } catch (...) {
        if (leitura) con.CommitRO(1);
        // The normal EnableControls at the end is skipped by the rethrow, so the controls have to
        // be restored here.
        ds.EnableControls();
        throw;
    }
    textoStatus_ = ds.IsEmpty() ? std::string("Nenhum lançamento foi encontrado")
                                : fmt::format("Foram encontrados {} lançamentos", ds.RecordCount());
    // Added when the entry filter left lines out, as in "Foram encontrados 120 lançamentos
    // (Filtrados: 5)".
    if (ultima_.filtrados != 0) textoStatus_ += fmt::format(" (Filtrados: {})", ultima_.filtrados);
    Msg(fw::TipoMensagem::Informacao2, textoStatus_);
    // Set again on each run, because the company may differ from the one of the run before: the
    // entry type column is shown for companies that opted for IFRS.
    auto& ifrs = fw::ControleOpcaoIFRS(sessao);
    ifrs.SetCodigoEmpresa(p_.CodigoEmpresa);
    ds.FieldByName("TIPOLANCAMENTO").SetVisible(ifrs.GetEhOptanteIFRS());
    if (!pastaExportada_.empty()) {
        Msg(1,
            "O volume de dados gerado é muito grande e não poderá ser exibido. Portanto o sistema exportou "
            "os dados para arquivos.");
        Msg(5, "Arquivos gerados em " + pastaExportada_.string());
        Msg(4, fmt::format("Número de registros exportados: {} em {} arquivo(s)",
                           destino.Exportacao().Linhas(), destino.Exportacao().Arquivos().size()));
        // A web job lists the files for download. Without a job the user has the folder named in
        // the message above.
        if (auto* job = sessao.Servico<fw::JobAtual>().job)
            for (const auto& arquivo : destino.Exportacao().Arquivos())
                job->AdicionarArquivo({arquivo.filename().string(), arquivo, "text/plain; charset=utf-8"});
    }
    if (ultima_.cotacaoInvalida)
        Msg(1, fmt::format("Não há cotação da moeda {} em alguma data do período: valores sem cotação "
                           "aparecem como 0,00.",
                           p_.CodigoMoeda));
    // Order matters: the index first, then the first row in that order, and the controls last, so
    // the screen is drawn once with the final state.
    ds.SetIndexName(kIndiceConsultaLctoGer);
    ds.First();
    ds.EnableControls();
}

void TVornDPConsultaLctoGer::AbrirCadastroAtual() {
    auto& ds = Resultado(kResultadoConsultaLctoGer);
    // The key's null test is made last, after the dataset is known to be active and to have a row
    // to read it from.
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    const auto chave = ds.FieldByName("CHAVELCTOCTB").AsInt64();
    // A closing row (key 0) is no journal entry.
    if (chave <= 0) return;
    AbrirLctoCtb(GetSessao(), chave, kTagConsultaLctoGer);
}

// The browser's split screen, on the current row's entry side; it reads and checks the entry itself.
void TVornDPConsultaLctoGer::AbrirLctoGerCloudAtual() {
    auto& ds = Resultado(kResultadoConsultaLctoGer);
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    const auto chave = ds.FieldByName("CHAVELCTOCTB").AsInt64();
    if (chave <= 0) return;
    // A row with a debit account asks for the debit side, "1"; a row without one is taken as the
    // credit side, "-1".
    const auto natureza = ds.FieldByName("CONTACTBDEB").IsNull() ? "-1" : "1";
    const auto estab =
        ds.FieldByName("CODIGOESTAB").IsNull() ? std::string() : ds.FieldByName("CODIGOESTAB").AsString();
    // The company comes from the validated parameters that produced the list, so later typing in
    // the panel does not change it.
    const auto empresa = std::to_string(p_.CodigoEmpresa);
    // The values are captured by copy, so the handler does not depend on the current row or on
    // this method's locals if it runs after the method has returned.
    fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                .classe = "TVornDPLctoGerCloud",
                                .preparar = [=](fw::TnDM& modulo) {
                                    // Casting to a reference raises an exception when the opened
                                    // module is not a parameter process, before any item is
                                    // filled.
                                    auto& tela = dynamic_cast<fw::TnDMPowerParam&>(modulo);
                                    tela.Param("pCodigoEmpresa").SetValue(empresa);
                                    tela.Param("pCodigoEstab").SetValue(estab);
                                    tela.Param("pChaveLctoCtb").SetValue(std::to_string(chave));
                                    tela.Param("pNaturLctoCTB").SetValue(natureza);
                                    // Runs at once, after the four items are set, so the split
                                    // appears without the user confirming the panel.
                                    tela.Executar();
                                }});
}

void TVornDPConsultaLctoGer::ImprimirConsulta() {
    auto& ds = Resultado(kResultadoConsultaLctoGer);
    if (!ds.Active() || ds.IsEmpty()) return;
    // Declared outside the try so that it lasts until the method ends, whichever way that happens.
    const fw::PosicaoPreservada posicao(ds);
    try {
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConsultaLctoGer.ModoImpressao");
        // The answer is the button's position: 0 for graphic, 1 for text. Cancel is 2 and ends
        // here with nothing printed.
        if (modo != 0 && modo != 1) return;
        // Texts come from the panel as it stands now, not from p_.
        const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
        fw::ReferenciaRelatorio referencia(GetSessao(), ds);
        fw::ParesRelatorio pares{{"ReportFor", modo == 0 ? "1" : "2"}};
        // These items have the same name in the report as in the panel, so one name serves for
        // reading and for passing on.
        for (const char* alias :
             {"pDataInicial", "pDataFinal", "pCodigoCentroCusto", "pContaCtb", "pCodigoEstab",
              "pChaveInicial", "pChaveFinal", "pCodigoHistCtb", "pComplementoHist", "pCodigoUsuario"})
            pares.emplace_back(alias, texto(alias));
        // Origin and batch are named differently in the report, so they are passed outside the
        // loop.
        pares.emplace_back("pCodigoOrigLctoCtb", texto("pOrigemLcto"));
        pares.emplace_back("pCodigoLoteCtb", texto("pLote"));
        pares.emplace_back("pCodigoEmpresa", texto("pCodigoEmpresa"));
        // The text refers to the result dataset through the object above, which must therefore
        // stay alive until ShowReport has returned.
        pares.emplace_back("pClientRefer", referencia.Texto());
        pares.emplace_back("pTipoPeriodo", "1");
        fw::ShowReport(GetSessao(), "VornRRConferenciaLctoGer", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        // An unanswered question has to leave unchanged. The general handler below would otherwise
        // turn it into a printing error.
        throw;
    } catch (const std::exception& e) {
        // Other failures reach the user as one framework error that keeps the original message
        // after the fixed heading.
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

// The same declaration serves the constructor and the menu actions, so panel and menu entry cannot
// drift apart.
static const fw::RegistrarClasse<TVornDPConsultaLctoGer> regDPConsultaLctoGer{
    kClasseConsultaLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclConsultaLctoGer, kClasseConsultaLctoGer)};

} // namespace vorn
