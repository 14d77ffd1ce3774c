/*
 * Runs the managerial ledger of one company and shows it as a grid, as text files when it grows
 * past a row limit, or as a printed report. ValidarDado turns the panel into a parameter snapshot,
 * and ExecutarProcesso hands a copy of it to GerarRazaoGer, which pushes finished lines into a
 * destination object. That destination gathers the lines in blocks, appends them to the result
 * dataset and tells the exporter how many arrived. The row actions and the printing then work on
 * the dataset left by the last run, so they do nothing while it is closed or empty.
 */
#include "core/cost_centre_budgets/VornDPConsultaRazaoGer_U.h"

#include "core/cost_centre_budgets/ExportacaoResultadoGer.h"

#include "core/entry_utilities/AbrirLctoCtb.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnActAbrirCadastroFiltro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"
#include "framework/web/ShowReport.h"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>

#include <array>
#include <memory>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseConsultaRazaoGer = "TVornDPConsultaRazaoGer";
constexpr const char* kResultadoConsultaRazaoGer = "nClientDataSet";
constexpr const char* kOrigemNovoConsultaRazaoGer = "CB";

// Builds the panel in display order: period, merge type and cost centre first, then the shared
// entry filters, then the ordering. ValidarDado reads these aliases by name, so renaming one here
// means changing it there too.
std::vector<fw::ItemParam> ItensConsultaRazaoGer() {
    std::vector<fw::ItemParam> itens{
        {.alias = "pCodigoEmpresa", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
        {.alias = "pListarCentroSint", .tipo = TipoItemParam::Oculto, .padrao = "0", .visivel = false},
        {.alias = "pListarContaSint", .tipo = TipoItemParam::Oculto, .padrao = "0", .visivel = false},
        fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
        fw::ItemDataConsulta("pDataFinal", "Data Final"),
        {.alias = "pTipoMesclarPlano",
         .caption = "Tipo de Mescla para Planos",
         .hint = "Informe o tipo de agrupamento referente as datas",
         .tipo = TipoItemParam::Combo,
         .padrao = "1",
         .requerido = true,
         .listaValores = "Centro Custo X Plano Contábil=1;Plano Contábil X Centro Custo=2;"},
        {.alias = "pCodigoCentroCusto", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOCENTROCUSTO"},
    };
    // The entry filters every ledger shares.
    std::ranges::move(fw::ItensFiltroLctoRazao(), std::back_inserter(itens));
    // Appended only after the shared filters have been moved in, which keeps the ordering combo
    // and the hidden items at the end of the list.
    itens.insert(
        itens.end(),
        {
            {.alias = "pOrdem",
             .caption = "Ordenar",
             .hint = "Informe a ordem dos lançamentos gerenciais",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Data=1;Sequência=2"},
            {.alias = "pReferReport", .tipo = TipoItemParam::Oculto, .visivel = false, .salvar = false},
            {.alias = "pCodigoIdioma", .tipo = TipoItemParam::Oculto, .visivel = false},
            {.alias = "pListarSaldo", .tipo = TipoItemParam::Oculto, .visivel = false},
        });
    return itens;
}

// Codes are 64-bit, amounts exact; the shown columns carry captions.
std::vector<fw::CampoResultado> CamposConsultaRazaoGer() {
    // VALOR and SALDO are texts ready for display, while VALORLCTOCTB and VALORLCTOGER carry the
    // amounts as values. The names must match kNomes in CamposLinhaRazaoGer, which looks each of
    // them up.
    return {
        {.nome = "DATA", .tipo = TipoCampo::Date, .caption = "Data"},
        {.nome = "SEQUENCIA", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
        {.nome = "HISTORICO", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Histórico"},
        {.nome = "CONTRAPARTIDA", .tipo = TipoCampo::Largeint, .caption = "Contrapartida"},
        {.nome = "VALOR", .tipo = TipoCampo::String, .tamanho = 20, .caption = "Valor"},
        {.nome = "SALDO", .tipo = TipoCampo::String, .tamanho = 20, .caption = "Saldo"},
        {.nome = "FILIAL", .tipo = TipoCampo::String, .tamanho = 10, .caption = "Filial"},
        {.nome = "USUARIO", .tipo = TipoCampo::String, .tamanho = 20, .caption = "Usuário"},
        {.nome = "ORIGEM", .tipo = TipoCampo::String, .tamanho = 10, .caption = "Origem"},
        {.nome = "ORDEM", .tipo = TipoCampo::Smallint, .caption = "Ordem"},
        {.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
        {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estabelecimento"},
        {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
        {.nome = "CLASSIFCONTA", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
        {.nome = "DESCRCONTA", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição da Conta"},
        {.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Largeint, .caption = "Centro de Custo"},
        {.nome = "CLASSIFCENTROCUSTO",
         .tipo = TipoCampo::String,
         .tamanho = 30,
         .caption = "Classificação do Centro"},
        {.nome = "DESCRCENTROCUSTO",
         .tipo = TipoCampo::String,
         .tamanho = 50,
         .caption = "Descrição do Centro"},
        fw::CampoValorResultado("VALORLCTOCTB", "Valor Contábil"),
        fw::CampoValorResultado("VALORLCTOGER", "Valor Gerencial"),
        {.nome = "NATUREZALCTOGER", .tipo = TipoCampo::Smallint, .caption = "Natureza"},
    };
}

const fw::DeclaracaoProcesso kDeclConsultaRazaoGer{
    .caption = "Razão de Contas Contábeis Gerencial",
    .itens = ItensConsultaRazaoGer(),
    // Group lines carry balances: a grid total over the rows would add them up with the lines.
    .resultados = {{.nome = kResultadoConsultaRazaoGer,
                    .campos = CamposConsultaRazaoGer(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Razão de Contas Contábeis Gerencial", .ordem = 90}}};

// Columns outside this list stay in the dataset, only hidden: the "ActAbrirCadastro" action, for
// one, takes CODIGOEMPRESA and CONTACTB from the current row.
bool CampoVisivelConsultaRazaoGer(const std::string& nome) {
    for (const char* visivel :
         {"DATA", "SEQUENCIA", "HISTORICO", "CONTRAPARTIDA", "VALOR", "SALDO", "FILIAL", "USUARIO", "ORIGEM"})
        if (nome == visivel) return true;
    return false;
}

// The result's fields, looked up once: each line's values by their place among the data fields, as the bulk
// append takes them.
class CamposLinhaRazaoGer {
public:
    // Turns each name of kNomes into its place in a row once, so that writing a line needs no
    // lookup by name. The places hold only while the dataset keeps the same fields.
    explicit CamposLinhaRazaoGer(fw::TnClientDataSet& ds) {
        const auto dados = fw::PosicoesDados(ds);
        dados_ = dados.size();
        for (std::size_t i = 0; i < kNomes.size(); ++i)
            posicoes_[i] = fw::PosicaoDados(dados, ds, kNomes[i]);
    }

    // How many values a row holds.
    std::size_t Dados() const { return dados_; }

    // The line's texts are moved into the values.
    void Escrever(LinhaRazaoGer& l, std::vector<fw::Variant>& v) const {
        // An empty text is skipped, so the slot keeps the default value the caller put there
        // instead of an empty string.
        const auto texto = [&](std::size_t i, std::string& s) {
            if (!s.empty()) v[posicoes_[i]] = fw::Variant(std::move(s));
        };
        // The test is for presence, not for zero: a code of 0 is written, a missing one leaves the
        // slot as it was.
        const auto codigo = [&](std::size_t i, const std::optional<std::int64_t>& c) {
            if (c) v[posicoes_[i]] = fw::Variant(static_cast<long long>(*c));
        };
        const auto valor = [&](std::size_t i, const auto& x) {
            if (x) v[posicoes_[i]] = fw::Variant(*x);
        };
        // The numbers index kNomes, not the dataset: 4 is "VALOR" wherever that field lies in the
        // row. Fields may be declared in another order without touching this list.
        valor(0, l.Data);
        codigo(1, l.Sequencia);
        texto(2, l.Historico);
        codigo(3, l.Contrapartida);
        texto(4, l.Valor);
        texto(5, l.Saldo);
        texto(6, l.Filial);
        texto(7, l.Usuario);
        texto(8, l.Origem);
        // Written as an int rather than through codigo, which would make it a 64-bit value; the
        // field is declared Smallint.
        if (l.Ordem) v[posicoes_[9]] = fw::Variant(static_cast<int>(*l.Ordem));
        valor(10, l.CodigoEmpresa);
        valor(11, l.CodigoEstab);
        codigo(12, l.ContaCtb);
        texto(13, l.ClassifConta);
        texto(14, l.DescrConta);
        codigo(15, l.CodigoCentroCusto);
        texto(16, l.ClassifCentroCusto);
        texto(17, l.DescrCentroCusto);
        valor(18, l.ValorLctoCtb);
        valor(19, l.ValorLctoGer);
        valor(20, l.NaturezaLctoGer);
    }

private:
    // The order is a contract with Escrever. A name inserted in the middle shifts the ones after
    // it, so their indexes there must move too, and both array sizes must grow.
    static constexpr std::array<const char*, 21> kNomes{"DATA",
                                                        "SEQUENCIA",
                                                        "HISTORICO",
                                                        "CONTRAPARTIDA",
                                                        "VALOR",
                                                        "SALDO",
                                                        "FILIAL",
                                                        "USUARIO",
                                                        "ORIGEM",
                                                        "ORDEM",
                                                        "CODIGOEMPRESA",
                                                        "CODIGOESTAB",
                                                        "CONTACTB",
                                                        "CLASSIFCONTA",
                                                        "DESCRCONTA",
                                                        "CODIGOCENTROCUSTO",
                                                        "CLASSIFCENTROCUSTO",
                                                        "DESCRCENTROCUSTO",
                                                        "VALORLCTOCTB",
                                                        "VALORLCTOGER",
                                                        "NATUREZALCTOGER"};
    // Entry i is the row position of kNomes[i], filled by the constructor.
    std::array<std::size_t, 21> posicoes_{};
    std::size_t dados_ = 0;
};

// The result dataset as destination; from the limit on, its lines go to files. Each line is final when it
// arrives, so balances read the same on both sides of a file border. Lines enter the result in blocks (one
// bulk append each, no per-row events) that never cross the limit, so each file holds the same rows.
class DestinoDataSetConsultaRazaoGer : public DestinoRazaoGer {
public:
    // The exporter gets the same dataset and the same limit as this class; Bloco relies on both
    // counting towards one border.
    DestinoDataSetConsultaRazaoGer(fw::TnClientDataSet& ds, std::int64_t limite, std::filesystem::path base)
        : ds_(ds), campos_(ds), limite_(limite),
          exportacao_(ds, limite, std::move(base), "Razao_Contas_Gerenciais_") {}

    // Takes the next free buffer, adding one only when all are in use, fills it and flushes once
    // the block is full. After the first blocks the buffers are simply reused.
    void Acrescentar(LinhaRazaoGer&& linha) override {
        if (usados_ == pendentes_.size()) pendentes_.emplace_back();
        auto& valores = pendentes_[usados_++];
        // Clears what an earlier block left in the buffer. Escrever skips missing values, so
        // without this a line lacking a counterpart would show the one of an older line.
        valores.assign(campos_.Dados(), fw::Variant());
        campos_.Escrever(linha, valores);
        // The block size is worked out again for each line, since it shrinks as the result nears
        // the limit.
        if (static_cast<std::int64_t>(usados_) >= Bloco()) Descarregar();
    }

    // The lines still held enter the result.
    void Descarregar() {
        // Also called at the end of a run and after a failure, when there may be nothing left to
        // append.
        if (usados_ == 0) return;
        const auto n = usados_;
        // Reset before the append: if that throws, the second call from ExecutarProcesso's error
        // path finds nothing pending and cannot add the same lines twice.
        usados_ = 0;
        // Swapping hands the values over without copying them, and the buffer takes whatever
        // vector the dataset offered in return.
        ds_.AcrescentarLinhas(n,
                              [this](std::size_t i, std::vector<fw::Variant>& v) { v.swap(pendentes_[i]); });
        // Reported only once the rows are in the dataset, so the exporter counts what is really
        // there.
        exportacao_.Postados(static_cast<std::int64_t>(n));
    }

    // Lets ExecutarProcesso finish the export and read its line count and file list; the exporter
    // lives only as long as this destination.
    ExportacaoResultadoGer& Exportacao() { return exportacao_; }

private:
    // Upper bound for the lines held back before one bulk append.
    static constexpr std::int64_t kBloco = 4'096;

    // Up to the limit, where the result goes to a file.
    std::int64_t Bloco() const {
        // With a limit of 400,000 and 397,312 rows in the result, 2,688 are left, so the block is
        // 2,688 instead of 4,096 and ends exactly on the limit. The lower bound of 1 keeps the
        // size positive when the limit is already reached or is zero.
        return std::min(kBloco, std::max<std::int64_t>(1, limite_ - ds_.RecordCount()));
    }

    // A reference only: the dataset belongs to the process and has to outlive this object.
    fw::TnClientDataSet& ds_;
    CamposLinhaRazaoGer campos_;
    std::int64_t limite_;
    ExportacaoResultadoGer exportacao_;
    // Rows' values kept from block to block.
    std::vector<std::vector<fw::Variant>> pendentes_;
    // The first usados_ entries of pendentes_ are lines waiting to enter the result; those after
    // them are spare buffers with old contents.
    std::size_t usados_ = 0;
};

// In a web job the job's own folder, from which the browser downloads the files; elsewhere the user's
// temporary folder.
std::filesystem::path PastaArquivosConsultaRazaoGer(fw::Sessao& sessao) {
    // The job pointer tells the two cases apart: when it is null, the folder in the service is not
    // used.
    const auto& atual = sessao.Servico<fw::JobAtual>();
    return atual.job ? atual.pasta : fw::PegarDirTempUsuario();
}

} // namespace

TVornDPConsultaRazaoGer::TVornDPConsultaRazaoGer(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclConsultaRazaoGer) {
    // Visibility is set here once for the dataset's fields; ExecutarProcesso empties the rows but
    // leaves the fields alone.
    auto& ds = Resultado(kResultadoConsultaRazaoGer);
    for (auto& f : ds.Fields())
        f.SetVisible(CampoVisivelConsultaRazaoGer(f.Nome()));
}

// Creates the actions once the base has configured the process, then publishes by name the two
// that work on the current row. Printing takes the whole result and is not published with them.
void TVornDPConsultaRazaoGer::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The entry's managerial lines of the line's account; group and separator lines have no key.
    auto cadastro = std::make_unique<fw::TnActAbrirCadastroFiltro>(
        "ActAbrirCadastro", "Cadastro", Resultado(kResultadoConsultaRazaoGer), "TVornDMLctoGer",
        "CODIGOEMPRESA;SEQUENCIA;CONTACTB", "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTB");
    cadastro->SetCondicaoVisivel("condMAIOR(SEQUENCIA;-1)");
    auto& acao = AddAction(std::move(cadastro));
    acao.SetHint("Cadastro de Lançamentos Gerenciais");
    acao.SetAtalho("Ctrl+Enter");
    // The lambda looks up the row when the action fires, not now, so it follows the user's
    // position in the grid.
    auto& novo =
        AddAction("actAbrirNovoLctoCtb", "Novo Lancamento", [this](fw::TnAction&) { NovoLctoCtbAtual(); });
    novo.SetHint("Criar novo Lançamento Baseado no atual");
    novo.SetAtalho("Ctrl+I");
    auto& relatorio =
        AddAction("actExibirRelatorioLctoCtb", "Relatório", [this](fw::TnAction&) { ImprimirConsulta(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    PublicarAcaoResultado("ActAbrirCadastro");
    PublicarAcaoResultado("actAbrirNovoLctoCtb");
}

// Fills a local parameter set and stores it only at the end, so a panel refused halfway leaves the
// previous p_ untouched.
void TVornDPConsultaRazaoGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ParametrosRazaoGer p;
    // A list of companies reads as none: the ledger is one company's.
    p.CodigoEmpresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    p.DataInicial = Param("pDataInicial").GetAsDate();
    p.DataFinal = Param("pDataFinal").GetAsDate();
    // Missing dates are refused before the two are compared, so each gets its own message on its
    // own field. Equal dates pass and give a ledger of one day.
    if (p.DataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (p.DataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    if (p.DataInicial > p.DataFinal) throw fw::EnParam("pDataInicial", "Data inicial maior que data final!");
    p.TipoMescla = Param("pTipoMesclarPlano").GetAsInteger();
    p.CodCentroCusto = fw::Trim(Param("pCodigoCentroCusto").GetAsString());
    p.ContaCtb = fw::Trim(Param("pContaCtb").GetAsString());
    p.CodEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    // A blank amount becomes a default Decimal and GetAsDecimal is not called on empty text.
    const auto valor = [this](const char* alias) {
        return fw::Trim(Param(alias).GetAsString()).empty() ? fw::Decimal() : Param(alias).GetAsDecimal();
    };
    p.ValorMin = valor("pValorMin");
    p.ValorMax = valor("pValorMax");
    p.NumeroDoc = fw::Trim(Param("pNumDocumento").GetAsString());
    p.CodHistorico = fw::Trim(Param("pCodigoHist").GetAsString());
    p.ComplHistorico = fw::Trim(Param("pComplementoHist").GetAsString());
    p.CodUsuario = fw::Trim(Param("pCodigoUsuario").GetAsString());
    p.OrigemLcto = fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString());
    p.CodLote = fw::Trim(Param("pCodigoLoteCtb").GetAsString());
    // Only the exact text "1" switches the option on; blank or anything else leaves it off, which
    // is also the panel's default.
    p.ListarCentroSint = fw::Trim(Param("pListarCentroSint").GetAsString()) == "1";
    p.ListarContSint = fw::Trim(Param("pListarContaSint").GetAsString()) == "1";
    // A blank order falls back to 1, ordering by date, the same as the combo's default.
    p.Ordem = fw::Trim(Param("pOrdem").GetAsString()).empty() ? 1 : Param("pOrdem").GetAsInteger();
    p.CodigoIdioma = fw::InteiroOuZero(fw::Trim(Param("pCodigoIdioma").GetAsString()));
    p.CodigoMoeda = fw::InteiroOuZero(fw::Trim(Param("pCodigoMoeda").GetAsString()));
    // The user's entry filter is loaded into the snapshot here, so the run works with the filter
    // as it was at validation. With no active filter the field keeps its initial state.
    if (fw::FiltroLctoCtbAtivo(GetSessao())) p.FiltroLctoCtb = fw::CarregarFiltroLctoCtbAtivo(GetSessao());
    p_ = std::move(p);
}

// Empties the result, generates the ledger inside a read-only transaction, closes the export and
// then reports to the user. On failure it keeps the lines already made, closes the transaction and
// passes the error on.
void TVornDPConsultaRazaoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& ds = Resultado(kResultadoConsultaRazaoGer);
    auto& con = GetSessao().GetConexao();
    // Both ways out, normal and by exception, must reach EnableControls; a new early return would
    // leave the grid disconnected.
    ds.DisableControls();
    // A read-only result: its rows need no change log.
    ds.LogChanges(false);
    ds.EmptyDataSet();
    // The folder and the last result are cleared first, so a failed run cannot show those of the
    // run before.
    pastaExportada_.clear();
    ultima_ = {};
    DestinoDataSetConsultaRazaoGer destino(ds, limiteLinhas_, PastaArquivosConsultaRazaoGer(GetSessao()));
    // True only while the read transaction is open; the error path uses it to decide whether there
    // is one to close.
    bool leitura = false;
    try {
        con.StartTransactionRO(1);
        leitura = true;
        // The grouping below replaces the account and cost-centre selections, so it works on a
        // copy and p_ keeps what the panel gave.
        auto p = p_;
        // Done on the same connection and inside the same transaction as the ledger itself, and
        // therefore after StartTransactionRO.
        if (p.ListarContSint) p.ContaCtb = AgruparContaCtbRazaoGer(con, p.CodigoEmpresa, p.ContaCtb);
        if (p.ListarCentroSint)
            p.CodCentroCusto = AgruparCentroCustoRazaoGer(con, p.CodigoEmpresa, p.CodCentroCusto);
        // The callback answers whether to go on: it turns false once the user cancels.
        ultima_ = GerarRazaoGer(con, p, destino, [this] { return !Cancelado(); });
        // The last block is rarely full. Without this call its lines would be missing from the
        // result, and it has to precede Concluir so that the exporter knows of them.
        destino.Descarregar();
        con.CommitRO(1);
        // Cleared before Concluir, so an error while finishing the files does not commit a second
        // time.
        leitura = false;
        // An empty path means the rows stayed in memory; the messages below depend on that.
        pastaExportada_ = destino.Exportacao().Concluir();
    } catch (...) {
        // The lines made before the failure show, as they did line by line.
        try {
            // A second failure here is swallowed, because the first error is the one the user
            // needs to see.
            destino.Descarregar();
        } catch (...) {
        }
        if (leitura) con.CommitRO(1);
        ds.First();
        ds.EnableControls();
        // Rethrows the original error, not one swallowed above, since the inner handler has
        // already ended by now.
        throw;
    }
    if (!pastaExportada_.empty()) {
        Msg(1,
            "O volume de dados gerado é muito grande e não poderá ser exibido. Portanto o sistema exportou "
            "os dados para arquivos.");
        Msg(5, "Arquivos gerados em " + pastaExportada_.string());
        Msg(4, fmt::format("Número de registros exportados: {}", destino.Exportacao().Linhas()));
        // Outside a web job the pointer is null and the message with the folder is all the user
        // gets. In a job each file is offered under its bare name, without the server's path.
        if (auto* job = GetSessao().Servico<fw::JobAtual>().job)
            for (const auto& arquivo : destino.Exportacao().Arquivos())
                job->AdicionarArquivo({arquivo.filename().string(), arquivo, "text/plain; charset=utf-8"});
    }
    // The message quotes the final date of the period from p_; the copy changed for the run is out
    // of scope here and differs only in accounts and cost centres.
    if (ultima_.cotacaoInvalida)
        Msg(1, fmt::format("Não há cotação da moeda {} em {}: valores sem cotação aparecem como 0,00.",
                           p_.CodigoMoeda, fw::FormatDateTime("dd/mm/yyyy", fw::DataHora(p_.DataFinal))));
    ds.First();
    ds.EnableControls();
}

// Tells the user that entries were left out, going by the result ExecutarProcesso stored in
// ultima_.
void TVornDPConsultaRazaoGer::DepoisExecutareFecharTransacao() {
    TnDMPowerParam::DepoisExecutareFecharTransacao();
    if (ultima_.filtroAtivo)
        Msg(4,
            "Relatório gerado com filtros ativos: lançamentos de origens filtradas não foram considerados.");
}

// Opens a new entry based on the one in the current row and, if one came of it, offers to run the
// ledger again, since the balances shown were computed without it.
void TVornDPConsultaRazaoGer::NovoLctoCtbAtual() {
    auto& ds = Resultado(kResultadoConsultaRazaoGer);
    // Checked from left to right: the field is read only when the dataset is open and has a row.
    // Group and separator lines stop here because their key is null.
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("SEQUENCIA").IsNull()) return;
    const auto chave = ds.FieldByName("SEQUENCIA").AsInt64();
    // Closing and implanted-balance lines are no journal entries.
    if (chave <= 0) return;
    // The question about recalculating makes sense only when an entry is there on return; in the
    // other two cases the method ends quietly.
    const auto aberto = NovoLctoCtbBaseado(GetSessao(), chave, "Individual", kOrigemNovoConsultaRazaoGer);
    if (aberto.noCliente || !aberto.existe) return;
    // The answer is the index of the button: 0 is "Sim". Executar then repeats the whole process,
    // not just the balances.
    if (fw::nMessageDlg("Deseja recalcular os saldos do razão?", fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TVornDPConsultaRazaoGer.Recalcular") == 0)
        Executar();
}

// Asks for the print mode, collects the panel's values and a reference to the rows already on
// screen, and hands both to the report, so the ledger is not generated again here.
void TVornDPConsultaRazaoGer::ImprimirConsulta() {
    auto& ds = Resultado(kResultadoConsultaRazaoGer);
    if (!ds.Active() || ds.IsEmpty()) return;
    const fw::PosicaoPreservada posicao(ds);
    try {
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConsultaRazaoGer.ModoImpressao");
        // Graphic is 0 and text is 1; "Cancelar" is 2 and leaves, as does any other answer.
        if (modo != 0 && modo != 1) return;
        // Declared outside the call so that it stays alive until ShowReport returns; the report
        // receives only its text.
        fw::ReferenciaRelatorio referencia(GetSessao(), ds);
        fw::ParesRelatorio pares;
        for (const char* alias : {"pDataInicial", "pDataFinal", "pTipoMesclarPlano", "pCodigoEmpresa",
                                  "pCodigoEstab", "pCodigoCentroCusto", "pContaCtb"})
            pares.emplace_back(alias, Param(alias).GetAsString());
        pares.emplace_back("pClientRefer", referencia.Texto());
        // The button index is shifted by one for the report: graphic 0 becomes "1", text 1 becomes
        // "2".
        pares.emplace_back("ReportFor", modo == 0 ? "1" : "2");
        for (const char* alias : {"pImpFolhaInicial", "pTotalDebCred", "pChaveLcto"})
            pares.emplace_back(alias, "1");
        fw::ShowReport(GetSessao(), "VornRRRazaoCentroCusto", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        // Goes on unchanged and has to be caught before the general handler, which would turn an
        // unanswered question into a printing error.
        throw;
    } catch (const std::exception& e) {
        // Other errors reach the user with the printing context in front and the original text
        // after it.
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

// Stands below kDeclConsultaRazaoGer because it reads the declaration while the program starts,
// and globals in one source file are built in the order written.
static const fw::RegistrarClasse<TVornDPConsultaRazaoGer> regDPConsultaRazaoGer{
    kClasseConsultaRazaoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclConsultaRazaoGer, kClasseConsultaRazaoGer)};

} // namespace vorn
