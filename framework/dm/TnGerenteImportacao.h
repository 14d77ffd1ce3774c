#pragma once
// The layout-driven import: a layout file (".nli", INI shape; README "Import layouts") names the module that
// receives the records and, per field of that module, where its value comes from in a line of a text file
// (a column of a delimited line or a slice of a fixed-width one, a constant, a parameter asked before the
// import, or the entry the record hangs from) and how the text converts. A manager holds one item per
// layout, reads the data file line by line and tells which layout a line belongs to.
//
//   TnGerenteImportacao g(sessao);
//   auto& item = g.AddNew();
//   item.LoadLayoutFromFile("lancamentos.nli");
//   fw::Transacao t(con);
//   GravacaoEmLotes lotes(item.CriarDM());
//   if (g.ShowParams()) item.ImportarArquivo("dados.txt", lotes);
//   item.RegistrosComErro();
//
// Values are converted exactly (amounts as Decimal); a text that does not convert fails its record, naming
// the field. Nothing here opens a transaction: the caller decides what one import writes at once.

#include "framework/base/Variant.h"
#include "framework/dm/Instancias.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class GravacaoEmLotes;
class Sessao;
class TnClientDataSet;
class TnDMClientDataSet;
class TnGerenteImportacao;

// Where a field's value comes from; the numbers are those of the layout's kinds.
enum class FonteCampoImportacao { Arquivo = 0, Constante = 1, Lancamento = 2, Parametro = 3 };
enum class TipoCampoImportacao { Texto, Inteiro, Decimal, Data };

class TnCursorLayoutField {
public:
    const std::string& GetFieldName() const { return nome_; }
    // Index of the module's field of the same name; -1 when the module has none (or none is created yet).
    int GetFieldIndex() const { return indice_; }
    FonteCampoImportacao Fonte() const { return fonte_; }
    TipoCampoImportacao Tipo() const { return tipo_; }
    // The converted value of the current record (Null for an empty text and for kind Lancamento).
    const Variant& Valor() const { return valor_; }
    std::string Texto() const { return valor_.IsNull() ? std::string() : valor_.AsString(); }
    // Writes the converted value into the module's field as a given value (more places than the field holds
    // are refused, not rounded); nothing when the module has no such field.
    void ValorParaCampo(TnClientDataSet& ds) const;

private:
    friend class TnItemImportacao;
    std::string nome_;
    FonteCampoImportacao fonte_ = FonteCampoImportacao::Arquivo;
    TipoCampoImportacao tipo_ = TipoCampoImportacao::Texto;
    int coluna_ = 0;     // delimited: 1-based column
    int inicio_ = 0;     // fixed width: 1-based first character
    int tamanho_ = 0;    // fixed width: characters
    std::string origem_; // the constant's text or the parameter's name
    int indice_ = -1;
    Variant valor_;
};

class TnItemImportacao {
public:
    explicit TnItemImportacao(TnGerenteImportacao& gerente) : gerente_(gerente) {}
    ~TnItemImportacao();
    TnItemImportacao(const TnItemImportacao&) = delete;
    TnItemImportacao& operator=(const TnItemImportacao&) = delete;

    // Raises ENError naming the file and the line of a layout it cannot read.
    void LoadLayoutFromFile(const std::filesystem::path& arquivo);
    const std::filesystem::path& ArquivoLeiaute() const { return arquivoLeiaute_; }
    // The class the layout names.
    const std::string& ClasseModulo() const { return classe_; }
    // Creates the module the layout names (owned by the item, opened empty, in import mode) and maps the
    // fields to it. Raises ENError when the class is not a maintenance module.
    TnDMClientDataSet& CriarDM();
    // nullptr until CriarDM.
    TnDMClientDataSet* DM() const { return dm_; }

    // The data file is the manager's: an item opens and closes it on its behalf.
    void AbrirArquivo(const std::filesystem::path& arquivo);
    void FecharArquivo();
    // Clear the counters / nothing yet at the end; kept as the points a process hooks into.
    void AntesImportar();
    void DepoisImportar() {}

    // A line of this layout: the identifier's slice equals its value (any line when there is none).
    bool Reconhece(std::string_view linha) const;
    bool TemIdentificador() const { return !identificador_.empty(); }
    // Converts the manager's current line into the fields' values; raises ENError naming the field.
    void Next();
    int GetFieldCount() const { return static_cast<int>(campos_.size()); }
    TnCursorLayoutField& GetFields(int indice) { return campos_.at(static_cast<std::size_t>(indice)); }

    // Imports every line of the file through the module (`lotes` writes into CriarDM's module): each record
    // appended, filled and posted (so every rule of the module applies), a refused one reported through the
    // manager's error event and counted; what passed is written chunk by chunk. Lines of other layouts are
    // skipped.
    void ImportarArquivo(const std::filesystem::path& arquivo, GravacaoEmLotes& lotes);
    int RegistrosComErro() const { return comErro_; }
    int RegistrosImportados() const { return importados_; }
    void ContarErro() { ++comErro_; }
    void ContarImportado() { ++importados_; }

private:
    struct Identificador {
        int coluna = 0;
        int inicio = 0;
        int tamanho = 0;
        std::string valor;
        bool empty() const { return valor.empty(); }
    };
    // The text a field or identifier takes from the line.
    std::string Fatia(std::string_view linha, int coluna, int inicio, int tamanho) const;
    Variant Converter(const TnCursorLayoutField& campo, const std::string& texto) const;

    TnGerenteImportacao& gerente_;
    std::filesystem::path arquivoLeiaute_;
    std::string classe_;
    bool posicional_ = false;
    char separador_ = ';';
    char separadorDecimal_ = ',';
    std::string formatoData_ = "DD/MM/AAAA";
    Identificador identificador_;
    std::vector<TnCursorLayoutField> campos_;
    PtrDM dono_;
    TnDMClientDataSet* dm_ = nullptr;
    int comErro_ = 0;
    int importados_ = 0;
    friend class TnGerenteImportacao;
    // Parameters the layout asks: name and caption, in file order.
    std::vector<std::pair<std::string, std::string>> parametros_;
};

class TnGerenteImportacao {
public:
    explicit TnGerenteImportacao(Sessao& sessao) : sessao_(sessao) {}

    TnItemImportacao& AddNew();
    TnItemImportacao& GetItems(int indice) { return *itens_.at(static_cast<std::size_t>(indice)); }
    int GetCount() const { return static_cast<int>(itens_.size()); }
    Sessao& GetSessao() { return sessao_; }

    // Every layout but at most one must identify its lines, and no two by the same slice and value.
    void ValidarIdentificadorRegistro() const;
    // Asks each layout's parameters (a layout's [Parametros]) once by name; false when the user gives up.
    bool ShowParams();
    // The answered value of a parameter; raises ENError when it was not asked.
    const std::string& Parametro(std::string_view nome) const;

    void AbrirArquivo(const std::filesystem::path& arquivo);
    void FecharArquivo();
    // Reads the next non-blank line and answers the item it belongs to (those with an identifier first);
    // nullptr at the end. A line no layout recognises is reported to the first item and skipped.
    TnItemImportacao* Next();
    // 1-based number of the current line in the file.
    std::int64_t Linha() const { return linha_; }
    const std::string& TextoLinha() const { return texto_; }

    // (ignore, total, position): total in bytes of the file and bytes read; total 0 when unknown.
    std::function<void(bool, std::int64_t, std::int64_t)> OnProgress;
    // (item, kind of message, text).
    std::function<void(TnItemImportacao&, int, const std::string&)> OnMessage;
    // (item, 0-based line index, line text, field being read or empty, the error).
    std::function<void(TnItemImportacao&, std::int64_t, const std::string&, const std::string&,
                       const std::exception&)>
        OnError;

    // Reports a refused record of the current line through OnError and counts it on the item.
    void RegistrarErro(TnItemImportacao& item, const std::exception& erro, const std::string& campo = {});

private:
    Sessao& sessao_;
    std::vector<std::unique_ptr<TnItemImportacao>> itens_;
    std::map<std::string, std::string, std::less<>> parametros_;
    std::ifstream arquivo_;
    std::int64_t tamanho_ = 0;
    std::int64_t lidos_ = 0;
    std::int64_t linha_ = 0;
    std::string texto_;
};

} // namespace fw
