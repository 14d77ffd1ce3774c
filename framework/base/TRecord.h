#pragma once
// The records of a layout file: each declares its identifying field, its fields in file order, the records
// read in its context (its children) and what to do with each line of it.

#include "framework/base/TColuna.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TImporterFile;
class TRecord;

class TRecords {
public:
    // Declares a record; a second record of the same code in one list raises ENError.
    TRecord& CreateRecord(std::string codigo);
    TRecord* Find(std::string_view codigo) const;
    bool empty() const { return registros_.empty(); }
    auto begin() const { return registros_.begin(); }
    auto end() const { return registros_.end(); }

private:
    std::vector<std::unique_ptr<TRecord>> registros_;
};

class TRecord {
public:
    // The engine, the record of the line, and whether reading goes on (true on entry).
    using EventoLeitura = std::function<void(TImporterFile&, TRecord&, bool& maisDados)>;

    explicit TRecord(std::string codigo);

    const std::string& Codigo() const { return codigo_; }
    // The records read in this one's context.
    TRecords& GetRecords() { return filhos_; }
    const TRecords& GetRecords() const { return filhos_; }

    // The field whose value names the record on a line. It must be declared among the fields, before the
    // first line is read.
    void SetFieldNamesRecord(std::vector<std::string> nomes);
    // Position of the identifying field among the fields; throws ENError when it is not declared.
    std::size_t PosicaoIdentificador() const;

    TColuna& CreateFieldToString(std::string nome, int largura);
    TColuna& CreateFieldToDate(std::string nome, std::string_view formato, int largura);
    TColuna& CreateFieldToNumeric(std::string nome, int largura, int decimais);

    // Throws ENError naming the record when it has no such field.
    TColuna& FieldByName(std::string_view nome);
    const TColuna& FieldByName(std::string_view nome) const;
    std::size_t QuantidadeCampos() const { return campos_.size(); }
    TColuna& Campo(std::size_t i) { return campos_[i]; }

    void SetOnRead(EventoLeitura evento) { aoLer_ = std::move(evento); }
    const EventoLeitura& OnRead() const { return aoLer_; }

private:
    TColuna& Adicionar(TColuna coluna);

    std::string codigo_;
    std::vector<std::string> identificadores_;
    // A deque keeps each field where it is while others are added: maps hold references to them.
    std::deque<TColuna> campos_;
    TRecords filhos_;
    EventoLeitura aoLer_;
};

} // namespace fw
