#pragma once
// Fetching one kind of card data of one establishment from the platform's partner API. Every page is read
// and summed in memory first; only when all of them were read are the window's stored rows queued for
// replacement, so an answer that fails or cannot be read leaves them as they were.

#include "framework/base/Erros.h"
#include "framework/base/Variant.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsRecord_U.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TBlockCommand;
}

namespace vorn {

class TVornRestRequestIntegracaoEqualsCredenciamento;

// An answer whose shape is not the one the platform documents.
class ERespostaInvalidaEquals : public fw::ENError {
public:
    using fw::ENError::ENError;
};

class TVornIntegraDadosEqualsBase {
public:
    explicit TVornIntegraDadosEqualsBase(TVornRestRequestIntegracaoEqualsCredenciamento& cliente);
    virtual ~TVornIntegraDadosEqualsBase() = default;
    TVornIntegraDadosEqualsBase(const TVornIntegraDadosEqualsBase&) = delete;
    TVornIntegraDadosEqualsBase& operator=(const TVornIntegraDadosEqualsBase&) = delete;

    TVornIntegraDadosEqualsBase& SetBlockCommand(fw::TBlockCommand& bloco);
    TVornIntegraDadosEqualsBase& SetNodeMensagens(int no);
    TVornIntegraDadosEqualsBase& SetParams(const TnRecordDadosParam& params);

    void Executar();
    void AddOperadora(std::string_view nome);

    int DadosOK() const { return FDadosOK; }
    int DadosFalha() const { return FDadosFalha; }
    int DadosErro() const { return FDadosErro; }
    int SemDados() const { return FSemDados; }
    const std::string& Operadora() const { return FOperadora; }
    // Some answer was refused or could not be read: nothing of this kind was queued.
    bool Falhou() const { return falhou_; }
    const std::map<TnRecordDadosChave, TnRecordDadosRecebimento>& DicRecebimento() const {
        return FDicRecebimento;
    }
    const std::map<TnRecordDadosChave, TnRecordDadosVendas>& DicVendas() const { return FDicVendas; }

    // The kind's word in the messages: "Vendas", "Recebimentos", "Antecipações".
    virtual const char* NomeTipo() const = 0;

protected:
    virtual std::string GetURL() const = 0;
    virtual void DeletarRegistros() = 0;
    virtual void InserirRegistros() = 0;
    // Walks one answer; true when the platform has a further page to ask for.
    virtual bool ProcessarRetorno(const nlohmann::json& resposta) = 0;
    // The answer's text parsed and walked; ERespostaInvalidaEquals when it is not valid JSON.
    virtual bool ProcessarCorpo(const std::string& corpo);

    // Queues a statement with the establishment's company and branch as its first two values.
    void Enfileirar(std::string sql, std::vector<fw::Variant> valores);
    void DeletarJanela(std::string sql);

    // Members of an answer, read as the platform sends them.
    static const nlohmann::json* Membro(const nlohmann::json& objeto, std::string_view nome);
    // An integer read from the member's text; `padrao` when it is missing, null or not a whole number.
    static int Inteiro(const nlohmann::json& objeto, std::string_view nome, int padrao = 0);
    // The same of a member already found (nullptr: missing).
    static int Inteiro(const nlohmann::json* valor, int padrao = 0);
    // An amount: a JSON number; 0 when missing or null; any other type is an invalid answer naming it.
    static fw::Decimal Valor(const nlohmann::json& objeto, std::string_view nome);
    static fw::Decimal Valor(const nlohmann::json* valor, std::string_view nome);
    // The day of an ISO 8601 member, its clock time kept as sent.
    static fw::Data Data(const nlohmann::json& objeto, std::string_view nome);
    static fw::Data Data(const nlohmann::json* valor, std::string_view nome);
    // The array member, empty when missing; anything else is an invalid answer.
    static const nlohmann::json& Lista(const nlohmann::json& objeto, std::string_view nome);
    static const nlohmann::json& Objeto(const nlohmann::json& elemento);

    fw::TBlockCommand* FBlockCommand = nullptr;
    TnRecordDadosParam FRecordParam;
    std::map<TnRecordDadosChave, TnRecordDadosRecebimento> FDicRecebimento;
    std::map<TnRecordDadosChave, TnRecordDadosVendas> FDicVendas;
    int FDadosOK = 0;
    int FDadosFalha = 0;
    int FDadosErro = 0;
    int FSemDados = 0;
    int FPaginaRelatorio = 1;
    int FSequencia = 0;
    fw::Data FDataOld;
    int FTreeNode = 0;
    std::string FOperadora;

private:
    enum class RetornoEquals { Dados, SemDados, Falha };
    RetornoEquals BuscarDados(bool& haMais);
    void RecusarResposta(const std::string& corpo, const std::string& motivo);

    TVornRestRequestIntegracaoEqualsCredenciamento& cliente_;
    bool falhou_ = false;
};

} // namespace vorn
