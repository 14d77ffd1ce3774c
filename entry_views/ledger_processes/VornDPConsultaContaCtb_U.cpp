/*
 * Builds a ledger consultation for accounts over a period and delivers it as a dataset, as files,
 * or as both. ValidarDado turns the panel into the parameters kept in p_, and both the run and the
 * CSV export hand those to GerarRazaoContaCtb, which pushes lines into a DestinoRazaoCtb. The run
 * writes to the dataset, spilling to numbered files once a line limit is reached, and in a web job
 * also to a CSV in the same pass. The export reads the ledger again straight into a CSV.
 * Validation must come first, because p_ and cnpjEstab_ are read without further checks. Two
 * subclasses reuse everything under other menus.
 */
#include "entry_views/ledger_processes/VornDPConsultaContaCtb_U.h"

#include "entry_views/ledger_processes/ExportacaoRazaoCtb.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Formato.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/base/Zip.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>

#include <optional>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;

// The declaration names its result with this key and each Resultado() call here looks it up by the
// same key, so the two sides cannot drift apart.
constexpr const char* kResultadoConsultaContaCtb = "nClientDataSet";

// The aliases and the codes in listaValores are what ValidarDado reads back: choosing "Fiscal"
// stores 1, which it compares with 1. Renaming an alias or renumbering a code needs the same
// change there.
std::vector<fw::ItemParam> ItensConsultaContaCtb() {
    std::vector<fw::ItemParam> itens{
        {.alias = "pCodigoEmpresa", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
        {.alias = "pTipoSaldoCtb",
         .caption = "Tipo Saldo",
         .hint = "Selecione o tipo do saldo contábil a calcular",
         .tipo = TipoItemParam::Combo,
         .padrao = "0",
         .requerido = true,
         .listaValores = "Societário=0;Fiscal=1"},
        fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
        fw::ItemDataConsulta("pDataFinal", "Data Final"),
    };
    // The entry filters every ledger shares.
    std::ranges::move(fw::ItensFiltroLctoRazao(), std::back_inserter(itens));
    // These options follow the shared filters on the panel. Some are not typed by the user:
    // pEstaImprimindoRelatorio is a hidden flag that keeps all lines in memory, and pPastaDestino
    // is also written by the run and the export with the folder of the files, which is why it is
    // not saved.
    itens.insert(
        itens.end(),
        {
            {.alias = "pReferReport", .tipo = TipoItemParam::Oculto, .visivel = false, .salvar = false},
            {.alias = "pContasSemMov",
             .caption = "Imprimir Contas com Saldo e Sem Movimento",
             .tipo = TipoItemParam::SimNao,
             .dicionario = "DICSIMNAO",
             .padrao = "0"},
            {.alias = "pTipoConsulta",
             .caption = "Tipo Consulta Razão",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .listaValores = "Movimento=0;Débito e Crédito=1"},
            {.alias = "pOcultarClienteFornecedor",
             .caption = "Ocultar Cliente/Fornecedor",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .requerido = true,
             .listaValores =
                 "Não Ocultar=0;Ocultar Contas sem Saldo=2;Ocultar Contas sem Movimento=1;Ocultar "
                 "Todos=3"},
            {.alias = "pListarDebCred",
             .caption = "Listar Débito/Crédito",
             .hint = "Listar valores referentes a Débitos, Créditos ou Ambos",
             .tipo = TipoItemParam::Combo,
             .padrao = "A",
             .requerido = true,
             .listaValores = "Débito=D;Crédito=C;Ambos=A"},
            {.alias = "pOrdem",
             .caption = "Ordenar",
             .hint = "Informe a ordem dos lançamentos das contas contábeis",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Débito/Crédito=1;Sequência=2;Data=3;Valor=4"},
            {.alias = "pFiltroOrigemLcto",
             .caption = "Filtro Origem Lançamentos",
             .tipo = TipoItemParam::Texto,
             .visivel = false},
            {.alias = "pCodigoIdioma", .tipo = TipoItemParam::Inteiro, .visivel = false},
            {.alias = "pTotalizarSaldoAnterior",
             .caption = "Totalizar Saldo Anterior",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .visivel = false,
             .listaValores = "Não=0;Sim=1"},
            {.alias = "pEstaImprimindoRelatorio",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .visivel = false,
             .listaValores = "Não=0;Sim=1"},
            {.alias = "pPastaDestino", .caption = "Pasta", .tipo = TipoItemParam::Texto, .salvar = false},
        });
    return itens;
}

// The 30 fields of the result. Money is exact (decimal); codes are 64-bit integers.
std::vector<fw::CampoResultado> CamposConsultaContaCtb() {
    // EscreverLinhaConsultaContaCtb fills every one of these fields by name, so a field renamed or
    // removed here must be changed there too. Several amounts, such as VALORSALDOCTB, are text and
    // cannot be summed; VALORLCTODEB and VALORLCTOCRED are the decimal ones that carry the totals.
    return {
        {.nome = "ORDENACAOGRID", .tipo = TipoCampo::Largeint, .caption = "Ordenação"},
        {.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint},
        {.nome = "CODIGOHISTCTBCLOUD", .tipo = TipoCampo::Integer},
        {.nome = "CONTACTB", .tipo = TipoCampo::Largeint},
        {.nome = "CONTROLASTYLE", .tipo = TipoCampo::Smallint},
        {.nome = "CLASSIFCONTA", .tipo = TipoCampo::String, .tamanho = 30},
        {.nome = "NATURCONTA", .tipo = TipoCampo::String, .tamanho = 1},
        {.nome = "APELIDOCONTA", .tipo = TipoCampo::String, .tamanho = 30},
        {.nome = "VALORSALDOANT", .tipo = TipoCampo::FMTBcd, .tamanho = 20, .escala = 2},
        {.nome = "VALORSALDODEB", .tipo = TipoCampo::String, .tamanho = 30},
        {.nome = "VALORSALDOCRED", .tipo = TipoCampo::String, .tamanho = 30},
        {.nome = "DATALCTOCTB", .tipo = TipoCampo::Date, .caption = "Data"},
        {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Chave"},
        {.nome = "HISTORICO", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Histórico"},
        {.nome = "CONTRAPARTIDA", .tipo = TipoCampo::Largeint, .caption = "Contrapartida"},
        {.nome = "DESCRCONTACONTRAPARTIDA", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
        {.nome = "DESCRCONTA", .tipo = TipoCampo::String, .tamanho = 50},
        {.nome = "VALORLCTOCTB", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Valor"},
        {.nome = "VALORLCTOCTBCLOUD", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Valor"},
        {.nome = "VALORLCTODEB", .tipo = TipoCampo::FMTBcd, .tamanho = 20, .escala = 2, .caption = "Débito"},
        {.nome = "VALORLCTOCRED",
         .tipo = TipoCampo::FMTBcd,
         .tamanho = 20,
         .escala = 2,
         .caption = "Crédito"},
        {.nome = "CODIGOPART", .tipo = TipoCampo::Integer},
        {.nome = "DESCRPART", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Participante"},
        {.nome = "VALORSALDOCTB", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Saldo"},
        {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint},
        {.nome = "APELIDOESTAB", .tipo = TipoCampo::String, .tamanho = 10, .caption = "Filial"},
        {.nome = "NOMEUSUARIO", .tipo = TipoCampo::String, .tamanho = 20, .caption = "Usuário"},
        {.nome = "CODIGOORIGLCTOCTB", .tipo = TipoCampo::String, .tamanho = 2, .caption = "Origem"},
        {.nome = "ORIGEMLCTO", .tipo = TipoCampo::String, .tamanho = 1},
        {.nome = "NUMERODCTO", .tipo = TipoCampo::String, .tamanho = 20},
    };
}

// The menu entries are the only thing that varies between the declarations built from this:
// parameters, result fields and selection check are the same for each.
fw::DeclaracaoProcesso DeclaracaoConsultaContaCtb(std::vector<fw::EntradaMenu> menus) {
    return {.caption = "Consulta de Razão Contas Contábeis",
            .itens = ItensConsultaContaCtb(),
            .resultados = {{.nome = kResultadoConsultaContaCtb,
                            .campos = CamposConsultaContaCtb(),
                            // The web run ends with a "Total" line of its own.
                            .totaisGrade = false}},
            .verificaSelecao = "CodigoEmpresa",
            .menus = std::move(menus)};
}

// The declarations are namespace-scope objects built in the order they appear, so they must stay
// above the registrations at the end, which read them while they are themselves being built.
const fw::DeclaracaoProcesso kDeclConsultaContaCtb =
    DeclaracaoConsultaContaCtb({{.categoria = "30 Consultas",
                                 .caption = "Razão de Contas Contábeis",
                                 .ordem = 80,
                                 .controlaDireito = false,
                                 .atalho = "Shift+Ctrl+F8"},
                                {.modulos = {fw::ModuloSistema::Prael, fw::ModuloSistema::Fendo},
                                 .categoria = "03 Consultas",
                                 .caption = "Razão de Contas Contábeis",
                                 .ordem = 9,
                                 .controlaDireito = false}});

// Same consultation, reached from a work area: acaoPai names the action it hangs from and
// classeAreaTrabalho the work area class.
const fw::DeclaracaoProcesso kDeclConsultaContaCtbEmprestimo = DeclaracaoConsultaContaCtb(
    {{.categoria = "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\04 Relatórios",
      .caption = "Razão de Contas Contábeis",
      .ordem = 40,
      .acaoPai = "actTVornDPConsultaConta",
      .classeAreaTrabalho = "TVornDPAreaTrabalhoEmprestimos"}});

// As the loans entry, but limited to one module and tied to another work area.
const fw::DeclaracaoProcesso kDeclConsultaContaCtbParcelamento = DeclaracaoConsultaContaCtb(
    {{.modulos = {fw::ModuloSistema::Drub},
      .categoria = "00 Áreas de Trabalho\\03 Parcelamento de Tributos\\04 Relatórios",
      .caption = "Razão de Contas Contábeis",
      .ordem = 4,
      .acaoPai = "actTVornDPConsultaConta",
      .classeAreaTrabalho = "TDrubDPAreaTrabalhoParcelamentos"}});

// Fields the grid shows; the others travel with the lines. The web grid also shows the debit and credit
// columns, where its "Total" line carries the period's totals.
bool CampoVisivelConsultaContaCtb(const std::string& nome, bool web) {
    for (const char* visivel :
         {"DATALCTOCTB", "CHAVELCTOCTB", "HISTORICO", "CONTRAPARTIDA", "DESCRCONTACONTRAPARTIDA",
          "VALORLCTOCTB", "DESCRPART", "VALORSALDOCTB", "APELIDOESTAB", "NOMEUSUARIO", "CODIGOORIGLCTOCTB"})
        if (nome == visivel) return true;
    // Outside the web these two stay hidden although they are filled, so the values are still
    // there for whoever reads the dataset.
    return web && (nome == "VALORLCTODEB" || nome == "VALORLCTOCRED");
}

// Copies one line into the current record, which the caller must already have put in insert or
// edit mode and must post afterwards. Empty texts and absent values are skipped, not written as
// blank, so the fields stay null; on an existing record the old content would survive unless it is
// cleared first, as AtualizarSaldoTotalizado does.
void EscreverLinhaConsultaContaCtb(fw::TnClientDataSet& ds, const LinhaRazaoCtb& l, std::int64_t ordem) {
    const auto texto = [&](const char* campo, const std::string& v) {
        if (!v.empty()) ds.FieldByName(campo).SetValue(fw::Variant(v));
    };
    // Takes an optional and writes it only when it holds something, so a zero amount is written as
    // 0 while a missing one stays null.
    const auto valor = [&](const char* campo, const auto& v) {
        if (v) ds.FieldByName(campo).SetValue(fw::Variant(*v));
    };
    ds.FieldByName("ORDENACAOGRID").SetValue(fw::Variant(static_cast<long long>(ordem)));
    valor("CODIGOEMPRESA", l.CodigoEmpresa);
    valor("CODIGOHISTCTBCLOUD", l.CodigoHistCtbCloud);
    // The account, the entry key and the contra account are converted to long long explicitly, so
    // they do not go through `valor`, which passes the value on in its own type.
    if (l.ContaCtb) ds.FieldByName("CONTACTB").SetValue(fw::Variant(static_cast<long long>(*l.ContaCtb)));
    valor("CONTROLASTYLE", l.ControlaStyle);
    texto("CLASSIFCONTA", l.ClassifConta);
    texto("NATURCONTA", l.NaturConta);
    texto("APELIDOCONTA", l.ApelidoConta);
    valor("VALORSALDOANT", l.ValorSaldoAnt);
    texto("VALORSALDODEB", l.ValorSaldoDeb);
    texto("VALORSALDOCRED", l.ValorSaldoCred);
    valor("DATALCTOCTB", l.DataLctoCtb);
    if (l.ChaveLctoCtb)
        ds.FieldByName("CHAVELCTOCTB").SetValue(fw::Variant(static_cast<long long>(*l.ChaveLctoCtb)));
    texto("HISTORICO", l.Historico);
    if (l.ContraPartida)
        ds.FieldByName("CONTRAPARTIDA").SetValue(fw::Variant(static_cast<long long>(*l.ContraPartida)));
    texto("DESCRCONTACONTRAPARTIDA", l.DescrContaContraPartida);
    texto("DESCRCONTA", l.DescrConta);
    texto("VALORLCTOCTB", l.ValorLctoCtb);
    texto("VALORLCTOCTBCLOUD", l.ValorLctoCtbCloud);
    valor("VALORLCTODEB", l.ValorLctoDeb);
    valor("VALORLCTOCRED", l.ValorLctoCred);
    valor("CODIGOPART", l.CodigoPart);
    texto("DESCRPART", l.DescrPart);
    texto("VALORSALDOCTB", l.ValorSaldoCtb);
    valor("CODIGOESTAB", l.CodigoEstab);
    texto("APELIDOESTAB", l.ApelidoEstab);
    texto("NOMEUSUARIO", l.NomeUsuario);
    texto("CODIGOORIGLCTOCTB", l.CodigoOrigLctoCtb);
    texto("ORIGEMLCTO", l.OrigemLcto);
    texto("NUMERODCTO", l.NumeroDcto);
}

// Where the ledger leaves its files: in a web job, the job's own folder, from which the browser downloads
// them; elsewhere the user's temporary folder, which outlives the run whose messages name them.
std::filesystem::path PastaArquivosConsultaContaCtb(fw::Sessao& sessao) {
    const auto& atual = sessao.Servico<fw::JobAtual>();
    return atual.job ? atual.pasta : fw::PegarDirTempUsuario();
}

// Offers a file to the browser among the job's files, named by the consultation and its period
// ("Razão de Contas Contábeis 01-01-2026 a 31-12-2026.csv"); nothing outside a job.
void PublicarArquivoConsultaContaCtb(fw::Sessao& sessao, const std::filesystem::path& arquivo,
                                     std::string tipoConteudo, fw::Data inicio, fw::Data fim) {
    // The extension comes from the file on disk, so the same function serves the zip and the CSV.
    // The dates use hyphens because a slash cannot be part of a file name.
    if (auto* job = sessao.Servico<fw::JobAtual>().job)
        job->AdicionarArquivo(
            {fmt::format("Razão de Contas Contábeis {} a {}{}", fw::FormatDateTime("dd-mm-yyyy", inicio),
                         fw::FormatDateTime("dd-mm-yyyy", fim), arquivo.extension().string()),
             arquivo, std::move(tipoConteudo)});
}

// The result dataset as destination: from the limit on, its lines go to numbered files in a folder under
// `base` (unless a report needs them all in memory), packed into one zip at the end.
class DestinoDataSetConsultaContaCtb : public DestinoRazaoCtb {
public:
    DestinoDataSetConsultaContaCtb(fw::TnClientDataSet& ds, std::int64_t limite, bool imprimindo,
                                   std::filesystem::path base)
        : ds_(ds), limite_(limite), imprimindo_(imprimindo), base_(std::move(base)) {}

    void Acrescentar(const LinhaRazaoCtb& linha) override {
        ds_.Append();
        EscreverLinhaConsultaContaCtb(ds_, linha, ++linhas_);
        ds_.Post();
        // Recognised by its exact text, so changing that wording in the ledger generator would
        // stop the later balance update from finding its line. While a bookmark is held, further
        // lines with the same text do not replace it.
        if (linha.Historico == "Saldo anterior..." && !totalizado_) totalizado_ = ds_.GetBookmark();
        if (ds_.RecordCount() < limite_) return;
        // The folder is made once, when the limit is first reached, and its name carries the time
        // to the millisecond to keep runs apart. From then on a non-empty pasta_ also records that
        // the limit was reached.
        if (pasta_.empty()) {
            pasta_ = base_ / ("Razao_Contas_Contabeis_" +
                              fw::FormatDateTime("yymmddhhnnsszzz", fw::DataHora::Agora()));
            std::filesystem::create_directories(pasta_);
        }
        // A report run never spills, whatever the number of lines.
        if (!imprimindo_) GravarParte();
    }

    // Rewrites the remembered previous-balance line in place with the new content, then returns to
    // the record that was current so that the load goes on from there.
    void AtualizarSaldoTotalizado(const LinhaRazaoCtb& linha) override {
        // A line already written to a file stays as it was written.
        if (!totalizado_) return;
        const auto atual = ds_.GetBookmark();
        ds_.GotoBookmark(*totalizado_);
        // The order number has to be read before the fields are cleared, since it is what keeps
        // the rewritten line in its original position.
        const auto ordem = ds_.FieldByName("ORDENACAOGRID").AsInt64();
        ds_.Edit();
        // Clearing everything first matters because the writer skips empty values: without it, a
        // value the new line lacks would keep showing the old one.
        for (auto& f : ds_.Fields())
            f.Clear();
        EscreverLinhaConsultaContaCtb(ds_, linha, ordem);
        ds_.Post();
        if (atual.Valido()) ds_.GotoBookmark(atual);
    }

    // Writes what is left as the last file and packs them all; answers the folder, empty when the lines
    // all stayed in memory.
    std::filesystem::path Concluir() {
        // An empty answer tells the caller that the dataset holds the complete result. Otherwise
        // the remaining lines are written too, which leaves the dataset empty.
        if (pasta_.empty() || imprimindo_) return {};
        if (!ds_.IsEmpty()) GravarParte();
        std::vector<std::filesystem::path> arquivos;
        for (const auto& nome : partes_)
            arquivos.push_back(pasta_ / nome);
        // The parts are deleted only after the zip has been written, so if packing throws they are
        // still in the folder.
        fw::CompressLista(pasta_ / "Razao_Contas_Contabeis.zip", arquivos);
        for (const auto& a : arquivos)
            std::filesystem::remove(a);
        return pasta_;
    }

    // Counts every line ever appended, those already moved to files and the web "Total" line
    // included, unlike the dataset's record count, which starts again after each part.
    std::int64_t Linhas() const { return linhas_; }

private:
    // The order counts: the records must be on disk before the dataset is emptied, and the
    // bookmark must be dropped with them because the record it points to no longer exists.
    void GravarParte() {
        if (ds_.IsEmpty()) return;
        // The number comes from the parts already written, padded to four digits, so the first is
        // exportacao_0001.csv and the names sort in the order of the lines.
        auto nome = fmt::format("exportacao_{:04}.csv", partes_.size() + 1);
        fw::GravarTXT(ds_, pasta_ / nome);
        partes_.push_back(std::move(nome));
        ds_.EmptyDataSet();
        totalizado_.reset();
    }

    fw::TnClientDataSet& ds_;
    std::int64_t limite_;
    bool imprimindo_;
    std::filesystem::path base_;
    std::int64_t linhas_ = 0;
    std::filesystem::path pasta_;
    // File names only; Concluir joins them to the folder.
    std::vector<std::string> partes_;
    std::optional<fw::Bookmark> totalizado_;
};

// Web mode writes the CSV in the same pass that fills the result.
class DestinoDuploConsultaContaCtb : public DestinoRazaoCtb {
public:
    // Keeps references only, so both destinations must outlive this object. Each call goes to the
    // first and then to the second; if the first throws, the second does not get the line.
    DestinoDuploConsultaContaCtb(DestinoRazaoCtb& a, DestinoRazaoCtb& b) : a_(a), b_(b) {}
    void Acrescentar(const LinhaRazaoCtb& linha) override {
        a_.Acrescentar(linha);
        b_.Acrescentar(linha);
    }
    void AtualizarSaldoTotalizado(const LinhaRazaoCtb& linha) override {
        a_.AtualizarSaldoTotalizado(linha);
        b_.AtualizarSaldoTotalizado(linha);
    }

private:
    DestinoRazaoCtb& a_;
    DestinoRazaoCtb& b_;
};

// Carries just the label and the two period totals; every other field is left unset. The label
// goes into both the history and the account description.
LinhaRazaoCtb LinhaTotalConsultaContaCtb(const ResultadoRazaoCtb& r) {
    LinhaRazaoCtb l;
    l.Historico = "Total";
    l.DescrConta = "Total";
    l.ValorLctoDeb = r.totalDebito;
    l.ValorLctoCred = r.totalCredito;
    return l;
}

// Separates a blank filter from a typed zero: blank gives no value and so no bound, while "0"
// gives a bound of zero.
std::optional<fw::Decimal> ValorOpcional(fw::TnpqParamItem& item) {
    if (fw::Trim(item.GetAsString()).empty()) return std::nullopt;
    return item.GetAsDecimal();
}

} // namespace

TVornDPConsultaContaCtb::TVornDPConsultaContaCtb(fw::Sessao& sessao)
    : TVornDPConsultaContaCtb(sessao, kDeclConsultaContaCtb) {}

// The subclasses come in here with their own declaration. The base is built first because
// ConfigurarCampos needs the result dataset to exist already.
TVornDPConsultaContaCtb::TVornDPConsultaContaCtb(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {
    ConfigurarCampos();
    AddAction("nActExportarDadosCSV", "Exportar CSV", [this](fw::TnAction&) { ExportarDadosCSV(); });
}

std::vector<std::string> TVornDPConsultaContaCtb::PegarRelatorios() const {
    return {"VornRRRazao"};
}

void TVornDPConsultaContaCtb::ConfigurarCampos() {
    auto& ds = Resultado(kResultadoConsultaContaCtb);
    const bool web = GetSessao().Modo() == fw::ModoExecucao::Web;
    for (auto& f : ds.Fields())
        f.SetVisible(CampoVisivelConsultaContaCtb(f.Nome(), web));
    // The dataset is shown by the number each line got when it was appended, which preserves the
    // order in which the ledger was generated.
    ds.SetIndexFieldNames("ORDENACAOGRID");
}

// Reads the panel into a local object and moves it to p_ only at the end, so a date that fails the
// checks leaves the parameters of the last valid call untouched.
void TVornDPConsultaContaCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ParametrosRazaoCtb p;
    p.TipoSaldoCtb =
        Param("pTipoSaldoCtb").GetAsInteger() == 1 ? TnTipoSaldoCtb::Fiscal : TnTipoSaldoCtb::Societario;
    p.ListarDebCred = fw::Trim(Param("pListarDebCred").GetAsString());
    // Anything other than "D" or "C", blank included, means both. The query type and the order
    // below fall back to their defaults in the same way, so an order of 7 becomes 1.
    if (p.ListarDebCred != "D" && p.ListarDebCred != "C") p.ListarDebCred = "A";
    p.DataInicial = Param("pDataInicial").GetAsDate();
    p.DataFinal = Param("pDataFinal").GetAsDate();
    // A list of companies reads as none: the ledger is one company's.
    p.CodigoEmpresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    p.CodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    p.CodigoIdioma = Param("pCodigoIdioma").GetAsInteger();
    p.CodigoMoeda = Param("pCodigoMoeda").GetAsInteger();
    p.OcultarClienteFornecedor = Param("pOcultarClienteFornecedor").GetAsInteger();
    p.TotalizarSaldoAnterior = fw::Trim(Param("pTotalizarSaldoAnterior").GetAsString()) == "1";
    p.TipoConsulta = Param("pTipoConsulta").GetAsInteger() == 1 ? 1 : 0;
    p.ContaCtb = fw::Trim(Param("pContaCtb").GetAsString());
    p.CodigoHist = fw::Trim(Param("pCodigoHist").GetAsString());
    p.CodigoUsuario = fw::Trim(Param("pCodigoUsuario").GetAsString());
    p.CodigoOrigLctoCtb = fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString());
    p.CodigoLoteCtb = fw::Trim(Param("pCodigoLoteCtb").GetAsString());
    p.FiltroOrigemLcto = fw::Trim(Param("pFiltroOrigemLcto").GetAsString());
    if (fw::FiltroLctoCtbAtivo(GetSessao()))
        p.FiltroLctoCtbAtivo = fw::CarregarFiltroLctoCtbAtivo(GetSessao());
    p.ValorMin = ValorOpcional(Param("pValorMin"));
    p.ValorMax = ValorOpcional(Param("pValorMax"));
    p.NumDocumento = fw::Trim(Param("pNumDocumento").GetAsString());
    p.ComplementoHist = fw::Trim(Param("pComplementoHist").GetAsString());
    p.ContasSemMov = fw::Trim(Param("pContasSemMov").GetAsString()) == "1";
    p.Ordem = Param("pOrdem").GetAsInteger();
    if (p.Ordem < 1 || p.Ordem > 4) p.Ordem = 1;
    p.ImprimindoRelatorio = fw::Trim(Param("pEstaImprimindoRelatorio").GetAsString()) == "1";

    auto& con = GetSessao().GetConexao();
    fw::TnUtilOpcaoIFRS ifrs(con);
    ifrs.SetCodigoEmpresa(p.CodigoEmpresa);
    // A company that has not opted for IFRS gets the corporate balance even when "Fiscal" was
    // chosen. It must run after the company code is read.
    if (!ifrs.GetEhOptanteIFRS()) p.TipoSaldoCtb = TnTipoSaldoCtb::Societario;

    // Missing dates are refused before the two are compared, so the comparison only ever sees real
    // dates. Equal dates pass: a period of one day is valid.
    if (p.DataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (p.DataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    if (p.DataInicial > p.DataFinal) throw fw::EnParam("pDataInicial", "Data inicial maior que data final!");

    // With no establishment filter the active one is used. Text that gives 0 falls back to
    // establishment 1 in the query. This choice only picks the registration number for the CSV;
    // the ledger itself filters on p.CodigoEstab as typed.
    const int estab =
        fw::InteiroOuZero(p.CodigoEstab.empty() ? fw::ExternalVar("gCodigoEstab") : p.CodigoEstab);
    auto rs =
        con.ExecuteQuery("select INSCRFEDERAL from ESTAB where CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = "
                         ":pEstab",
                         {p.CodigoEmpresa, estab == 0 ? 1 : estab});
    cnpjEstab_ = rs->Eof() ? std::string() : fw::LimparStrToInscricaoFederal(rs->Field(0).AsString());

    // The ledger never starts before the fiscal year; its entries and its previous balance start together.
    auto exerc = con.ExecuteQuery(
        "select DATAINICIALEXERC from CFGEMPRESACTB where CODIGOEMPRESA = :pEmpresa", {p.CodigoEmpresa});
    if (!exerc->Eof()) {
        const auto inicio = exerc->Field(0).AsData();
        // With a fiscal year starting on 01/01/2026, a start of 15/12/2025 becomes 01/01/2026 and
        // one of 10/02/2026 stays. The adjusted date is also the one used to name the published
        // files.
        if (!inicio.IsNull() && inicio > p.DataInicial) p.DataInicial = inicio;
    }
    p_ = std::move(p);
}

// Generates the ledger into the dataset and, in a web job, into a CSV as well, all from one read.
// The controls are disabled during the load and enabled again on both ways out.
void TVornDPConsultaContaCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& ds = Resultado(kResultadoConsultaContaCtb);
    auto& con = GetSessao().GetConexao();
    ds.DisableControls();
    // The index is off while lines are appended and comes back at the end, when the order numbers
    // put them in sequence.
    ds.SetIndexFieldNames("");
    ds.EmptyDataSet();
    auto& sessao = GetSessao();
    const auto pasta = PastaArquivosConsultaContaCtb(sessao);
    DestinoDataSetConsultaContaCtb memoria(ds, limiteLinhas_, p_.ImprimindoRelatorio, pasta);
    const bool web = fw::EhHttpExe();
    // The browser gets the CSV among the job's files; a web run outside a job has nobody to hand it to.
    std::optional<ArquivoCsvRazaoCtb> csv;
    if (web && sessao.Servico<fw::JobAtual>().job)
        csv.emplace(ArquivoCsvRazaoCtb::NovoNaPasta(pasta, cnpjEstab_), ds, p_);
    // `duplo` holds a reference to the CSV, so the CSV has to be created before it. Without one it
    // gets `memoria` twice just to be constructible, and the next line leaves it unused, so no
    // line is written twice.
    DestinoDuploConsultaContaCtb duplo(memoria, csv ? static_cast<DestinoRazaoCtb&>(*csv) : memoria);
    DestinoRazaoCtb& destino = csv ? static_cast<DestinoRazaoCtb&>(duplo) : memoria;
    // True exactly while the read transaction is open, so the handler knows whether there is one
    // to close.
    bool leitura = false;
    try {
        con.StartTransactionRO(1);
        leitura = true;
        // Progress callback: the call with 0 done sets the bar's total, later ones advance it one
        // step each. Returning false is how a cancel by the user reaches the generator.
        ultima_ = GerarRazaoContaCtb(con, p_, destino, [this](int feitas, int total) {
            if (feitas == 0)
                Progresso().Iniciar(total, "Processando Lançamentos Contábeis...");
            else
                Progresso().Avancar();
            return !Cancelado();
        });
        con.CommitRO(1);
        leitura = false;
        // Must come before Concluir so that the "Total" line enters the last part or the dataset.
        // A cancelled run gets none, as its sums would cover only part of the period.
        if (web && !ultima_.cancelado) destino.Acrescentar(LinhaTotalConsultaContaCtb(ultima_));
        if (const auto partes = memoria.Concluir(); !partes.empty()) {
            Msg(1, "O volume de dados gerado é muito grande e não poderá ser exibido. Portanto o sistema "
                   "exportou "
                   "os dados para arquivos.");
            Msg(5, "Arquivos gerados em " + partes.string());
            Msg(4, fmt::format("Número de registros exportados: {}", memoria.Linhas()));
            if (web) Param("pPastaDestino").SetAsString(partes.string());
            PublicarArquivoConsultaContaCtb(sessao, partes / "Razao_Contas_Contabeis.zip", "application/zip",
                                            p_.DataInicial, p_.DataFinal);
        }
        // In a web job that passed the limit, the browser is offered both the zip and this single
        // CSV, and pPastaDestino ends up with the CSV's folder because it is set last.
        if (csv) {
            csv->Concluir();
            Param("pPastaDestino").SetAsString(csv->Arquivo().parent_path().string());
            PublicarArquivoConsultaContaCtb(sessao, csv->Arquivo(), "text/csv; charset=utf-8", p_.DataInicial,
                                            p_.DataFinal);
        }
    } catch (...) {
        // The transaction only read, so committing is enough to close it. The index and the
        // controls are restored before the error goes on, otherwise the grid would stay frozen.
        if (leitura) con.CommitRO(1);
        ds.SetIndexFieldNames("ORDENACAOGRID");
        ds.EnableControls();
        throw;
    }
    ds.SetIndexFieldNames("ORDENACAOGRID");
    ds.First();
    ds.EnableControls();
}

// Warns when the last run left entries out because of an origin filter, so that its totals are not
// taken for the full ledger.
void TVornDPConsultaContaCtb::DepoisExecutareFecharTransacao() {
    TnDMPowerParam::DepoisExecutareFecharTransacao();
    if (ultima_.filtroOrigemAtivo)
        Msg(4,
            "Relatório gerado com filtros ativos: lançamentos de origens filtradas não foram considerados.");
}

// Reads the ledger again and sends it directly to the CSV, with no line limit, progress or cancel,
// and without adding lines to the result dataset. Returns the file's path, or an empty path after
// a failure, which is reported as a message instead of thrown.
std::filesystem::path TVornDPConsultaContaCtb::ExportarDadosCSV() {
    // Stays outside the try, so an invalid parameter reaches the caller as an exception and not as
    // an export error message.
    Validar();
    auto& con = GetSessao().GetConexao();
    auto& ds = Resultado(kResultadoConsultaContaCtb);
    ArquivoCsvRazaoCtb csv(
        ArquivoCsvRazaoCtb::NovoNaPasta(PastaArquivosConsultaContaCtb(GetSessao()), cnpjEstab_), ds, p_);
    bool leitura = false;
    try {
        con.StartTransactionRO(1);
        leitura = true;
        const auto r = GerarRazaoContaCtb(con, p_, csv);
        con.CommitRO(1);
        leitura = false;
        // Added after the read has been committed and before the file is concluded, from the
        // totals the generator returned.
        if (fw::EhHttpExe()) csv.Acrescentar(LinhaTotalConsultaContaCtb(r));
        csv.Concluir();
    } catch (const std::exception& e) {
        if (leitura) con.CommitRO(1);
        Msg(0, std::string("Erro ao exportar dados:") + e.what());
        return {};
    }
    PublicarArquivoConsultaContaCtb(GetSessao(), csv.Arquivo(), "text/csv; charset=utf-8", p_.DataInicial,
                                    p_.DataFinal);
    // The web user receives the file through the job, so only the folder parameter is set;
    // elsewhere messages give the full path and the number of lines.
    if (fw::EhHttpExe())
        Param("pPastaDestino").SetAsString(csv.Arquivo().parent_path().string());
    else {
        Msg(5, "Dados da consulta gerados em: " + csv.Arquivo().string());
        Msg(4, fmt::format("Número de registros exportados: {}", csv.Linhas()));
    }
    return csv.Arquivo();
}

// This class and the next change nothing but the declaration, and with it the menu where the
// consultation appears.
TVornDPConsultaContaCtbAreaTrabalhoEmprestimo::TVornDPConsultaContaCtbAreaTrabalhoEmprestimo(
    fw::Sessao& sessao)
    : TVornDPConsultaContaCtb(sessao, kDeclConsultaContaCtbEmprestimo) {}

TVornDPConsultaContaCtbAreaTrabalhoParcelamento::TVornDPConsultaContaCtbAreaTrabalhoParcelamento(
    fw::Sessao& sessao)
    : TVornDPConsultaContaCtb(sessao, kDeclConsultaContaCtbParcelamento) {}

// Built at program start, which makes the class and its menu actions known by name. The text must
// match the name given to AcoesDoProcesso, and each subclass below names this class as its parent.
static const fw::RegistrarClasse<TVornDPConsultaContaCtb> registroConsultaContaCtb{
    "TVornDPConsultaContaCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclConsultaContaCtb, "TVornDPConsultaContaCtb")};
static const fw::RegistrarClasse<TVornDPConsultaContaCtbAreaTrabalhoEmprestimo>
    registroConsultaContaCtbEmprestimo{"TVornDPConsultaContaCtbAreaTrabalhoEmprestimo",
                                       "TVornDPConsultaContaCtb",
                                       fw::AcoesDoProcesso(kDeclConsultaContaCtbEmprestimo,
                                                           "TVornDPConsultaContaCtbAreaTrabalhoEmprestimo")};
static const fw::RegistrarClasse<TVornDPConsultaContaCtbAreaTrabalhoParcelamento>
    registroConsultaContaCtbParcelamento{
        "TVornDPConsultaContaCtbAreaTrabalhoParcelamento", "TVornDPConsultaContaCtb",
        fw::AcoesDoProcesso(kDeclConsultaContaCtbParcelamento,
                            "TVornDPConsultaContaCtbAreaTrabalhoParcelamento")};

} // namespace vorn
