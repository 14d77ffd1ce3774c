#pragma once
// "Importação NF-e": reads every NF-e XML file of a folder into one row per invoice (a file that is not an
// invoice, is hostile, or was imported before is skipped and listed), lets the user give each invoice its
// accounts, history and LCDPR operation, apportions the edited invoices, and writes each invoice's total
// entry, its apportioned entries with their Q100 records and relation rows, the new persons and the access
// key, in one transaction with a savepoint per invoice.

#include "core/rural_cash_book/LeitorNFeLCDPR.h"
#include "core/rural_cash_book/VornDPGerarRateioLancamentoBase_U.h"

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

class TVornDPImportacaoNFeLCDPR : public TVornDPGerarRateioLancamentoBase {
public:
    explicit TVornDPImportacaoNFeLCDPR(fw::Sessao& s);

    static constexpr const char* kNotas = "nClientDataSet";
    static constexpr const char* kRateio = "nClientDataSetDet";
    fw::TnClientDataSet& Notas() { return Resultado(kNotas); }
    fw::TnClientDataSet& RateioNotas() { return Resultado(kRateio); }
    std::string GetFormClass() const override { return "TVornFMImportacaoNFeLCDPR"; }

    // Reads the files given (the web's uploads), in this order, as a folder's listing would be; a zip's
    // invoices are read as files of the folder, in the archive's order.
    void CarregarArquivos(const std::vector<std::filesystem::path>& arquivos);
    // "Gerar Rateio": apportions the edited invoices into the detail grid.
    void GerarRateio();
    // Writes the edited invoices; each failing invoice is told and leaves nothing.
    void Salvar();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;

private:
    struct NotaCarregada {
        NotaNFe nota;
        std::string arquivo;
    };

    // What the reading of one run keeps between its files.
    struct LeituraNotas {
        std::string documento;
        int seq = 0;
        int grupoIgnorados = -1;
        int grupoDivergentes = -1;
        int grupoSemValor = -1;
        // Access key -> the file that brought it.
        std::map<std::string, std::string> chaves;
    };

    static bool EhZipNFe(const std::filesystem::path& arquivo);
    void CarregarNota(LeituraNotas& leitura, const std::string& nome, std::variant<NotaNFe, RecusaNFe> lido);
    void AdicionarNota(int seq, const NotaCarregada& nota);
    std::string DocumentoEstab();
    bool NotaImportada(const std::string& chaveAcesso);
    std::filesystem::path CaminhoNaPastaDados(const char* alias);
    std::int64_t PessoaDaParte(const ParteNFe& parte, bool inserir);
    void NotaAntesGravar(fw::TnClientDataSet& ds);

    int empresa_ = 0;
    int estab_ = 0;
    std::map<int, NotaCarregada> notas_;
    bool carregando_ = false;
};

} // namespace vorn
