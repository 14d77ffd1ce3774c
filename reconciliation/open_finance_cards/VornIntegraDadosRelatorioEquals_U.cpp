/*
 * Fills a client dataset with the detail lines of sales or receipts, one row per element of the
 * platform's paged list. The base class checks each page, writes the columns common to both
 * reports and calls PreencherLinha for the rest, while the two subclasses supply the URL and their
 * own columns. DataSet must be called before a page is processed, because the rows go straight
 * into that dataset. The return value of ProcessarRetorno tells whether another page follows.
 */
#include "reconciliation/open_finance_cards/VornIntegraDadosRelatorioEquals_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"

namespace vorn {
namespace {

// More pages than a 120-day window holds: an answer announcing them is not believed.
constexpr int kMaxPaginasRelatorioEquals = 100000;

} // namespace

// Only the address is kept, so the dataset must outlive the processing. Returning the object lets
// calls be chained.
TVornIntegraDadosRelatorioEqualsBase& TVornIntegraDadosRelatorioEqualsBase::DataSet(fw::TnClientDataSet& ds) {
    FCdsDados = &ds;
    return *this;
}

// A brand of 0 leaves the filter out and so asks for all brands; 7 gives "&idsBandeiras=7".
std::string TVornIntegraDadosRelatorioEqualsBase::FiltroBandeira() const {
    return FRecordParam.Bandeira > 0 ? "&idsBandeiras=" + std::to_string(FRecordParam.Bandeira)
                                     : std::string();
}

std::string TVornIntegraDadosRelatorioEqualsBase::FiltroPaginado() const {
    return "&idsAdquirentes=" + std::to_string(FRecordParam.Operadora) +
           "&PaginaInicio=" + std::to_string(FPaginaRelatorio) + "&tamanhoPagina=50";
}

bool TVornIntegraDadosRelatorioEqualsBase::ProcessarRetorno(const nlohmann::json& resposta) {
    if (!resposta.is_object()) throw ERespostaInvalidaEquals("a resposta não é um objeto");
    const int paginas = Inteiro(resposta, "pages", 1);
    if (paginas > kMaxPaginasRelatorioEquals)
        throw ERespostaInvalidaEquals("número de páginas fora do esperado: " + std::to_string(paginas));
    const auto* lista = Membro(resposta, "list");
    if (!lista || !lista->is_array()) throw ERespostaInvalidaEquals("\"list\" não é uma lista");
    for (const auto& item : *lista) {
        const auto& linha = Objeto(item);
        // The day is checked before the row is begun: a bad element leaves no half row.
        const auto data = Data(linha, "data");
        FCdsDados->Append();
        FCdsDados->FieldByName("Filial").SetValue(fw::Variant(std::to_string(FRecordParam.CodigoEstab)));
        Texto("Operadora", linha, "nomeAdquirente");
        Texto("Bandeira", linha, "nomeBandeira");
        Texto("Modalidade", linha, "nomeModalidade");
        FCdsDados->FieldByName("Valor").SetValue(fw::Variant(Valor(linha, "valor")));
        // The dataset's own columns choose the target, so this code serves both reports: without a
        // DataVenda field, the day goes to DataRecebimento.
        FCdsDados->FieldByName(FCdsDados->FindField("DataVenda") ? "DataVenda" : "DataRecebimento")
            .SetValue(fw::Variant(data));
        // Must stay between Append and Post, so that the subclass writes into the row just begun.
        PreencherLinha(linha);
        FCdsDados->Post();
        ++FDadosOK;
    }
    // With 3 pages announced, page 2 gives 3 >= 3 and asks for more; page 3 gives 3 >= 4 and ends.
    return paginas >= FPaginaRelatorio + 1;
}

void TVornIntegraDadosRelatorioEqualsBase::Texto(const char* campo, const nlohmann::json& item,
                                                 const char* membro) {
    // A member sent as null shows nothing rather than the word "null".
    auto texto = TnEqualsFuncoes::TextoJson(item, membro);
    if (texto == "null") texto.clear();
    auto& field = FCdsDados->FieldByName(campo);
    // A field without a size keeps its full text. The test also keeps a negative size from
    // becoming a huge unsigned number.
    if (field.Tamanho() > 0) texto = fw::CortarUTF8(texto, static_cast<std::size_t>(field.Tamanho()));
    field.SetValue(fw::Variant(texto));
}

// The times run from the first second of the start day to the last second of the end day, so both
// days are included.
std::string TVornIntegraDadosRelatorioVendas::GetURL() const {
    return "/parceiro/vendas/relatorio/detalhe?dataInicio=" + FRecordParam.DataInicio.ToISO() +
           "T00:00:00.827Z&dataFim=" + FRecordParam.DataFim.ToISO() + "T23:59:59.827Z" + FiltroPaginado() +
           FiltroBandeira();
}

void TVornIntegraDadosRelatorioVendas::PreencherLinha(const nlohmann::json& item) {
    Texto("Terminal", item, "terminal");
    FCdsDados->FieldByName("TaxaContratada").SetValue(fw::Variant(Valor(item, "taxaContratada")));
    FCdsDados->FieldByName("TaxaPraticada").SetValue(fw::Variant(Valor(item, "taxaPraticada")));
}

std::string TVornIntegraDadosRelatorioRecebimento::GetURL() const {
    return "/parceiro/recebimentos/detalhe?dataInicio=" + FRecordParam.DataInicio.ToISO() +
           "&dataFim=" + FRecordParam.DataFim.ToISO() + "&tipoAgrupamento=SEM_AGRUPAMENTO&idAgrupamento=0" +
           "&idsAdquirentes=" + std::to_string(FRecordParam.Operadora) +
           "&PaginaInicio=" + std::to_string(FPaginaRelatorio) + "&tamanhoPagina=50&orderBy=data" +
           FiltroBandeira();
}

// Called with the row already open and the common columns filled; Texto blanks null members and
// cuts long ones to the field.
void TVornIntegraDadosRelatorioRecebimento::PreencherLinha(const nlohmann::json& item) {
    Texto("Banco", item, "nomeBanco");
    Texto("ContaCorrente", item, "contaCorrente");
    Texto("Agencia", item, "agencia");
    Texto("Categoria", item, "nomeCategoriaRecebimento");
    Texto("TipoTransacao", item, "nomeTipoTransacao");
}

} // namespace vorn
