#pragma once
// The file-layout engine: reads a delimited text file line by line, never whole, finds the declared record
// each line names (a child record only in its parent's context), puts the line's fields into the record's
// columns by position and calls the record's read event. Lines of undeclared records are passed over.

#include "framework/base/Codificacao.h"
#include "framework/base/TRecord.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw {

class TnFraProgresso;

// A line the engine itself cannot take: too long, too few fields, a value its field cannot hold.
class ELinhaArquivo : public ENError {
public:
    using ENError::ENError;
};

class TImporterFile {
public:
    // Called inside the handler of the exception a line raised (std::current_exception gives it). Returning
    // goes on with the next line; throwing ends Execute with that exception.
    using TratadorErro = std::function<void(TImporterFile&)>;

    // A longer line is refused rather than held: no published layout comes near it.
    static constexpr std::size_t kMaxBytesLinha = 64 * 1024;

    void SetDiretorio(std::filesystem::path pasta) { pasta_ = std::move(pasta); }
    void SetNomeArquivo(std::string nome) { nome_ = std::move(nome); }
    std::filesystem::path Caminho() const { return pasta_ / nome_; }
    // Windows-1252 lines are handed on in UTF-8, as every text in memory is.
    void SetCodificacao(Codificacao codificacao) { codificacao_ = codificacao; }
    void SetSeparador(char separador) { separador_ = separador; }
    void SetProgresso(TnFraProgresso* progresso) { progresso_ = progresso; }
    void SetOnErro(TratadorErro tratador) { aoErro_ = std::move(tratador); }

    TRecords& GetRecords() { return registros_; }

    // Throws ENError when the file cannot be opened or read, and whatever a line raised that the error
    // handler did not take.
    void Execute();

    // The line being read (UTF-8, without its line break) and its number, from 1.
    const std::string& LinhaAtual() const { return linha_; }
    std::int64_t NumeroLinha() const { return numeroLinha_; }

private:
    void LerLinha(std::string_view bruta);
    void RecusarLinhaLonga();
    TRecord* RegistroDaLinha(const std::vector<std::string_view>& campos);
    void Distribuir(TRecord& registro, const std::vector<std::string_view>& campos);

    std::filesystem::path pasta_;
    std::string nome_;
    Codificacao codificacao_ = Codificacao::Cp1252;
    char separador_ = '|';
    TnFraProgresso* progresso_ = nullptr;
    TratadorErro aoErro_;
    TRecords registros_;

    // The records of the lines above whose children the next line may be: outermost first.
    std::vector<TRecord*> contexto_;
    std::string linha_;
    std::int64_t numeroLinha_ = 0;
    bool maisDados_ = true;
};

} // namespace fw
