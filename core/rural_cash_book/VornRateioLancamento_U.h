#pragma once
// Splits journal entries tagged with an LCDPR operation: over the operation's apportionment rows (one per
// property and exploitation contract), then over each contract's counterparties, with the accounts, resource
// origin and bank account each share takes in its counterparty's books. Reads the registers once per run and
// writes nothing.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Conexao;
class IProgresso;
} // namespace fw

namespace vorn {

// One source entry handed to the engine; history and complement travel for the callers.
struct TLctoCtbParam {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    std::int64_t Sequencia = 0;
    fw::Data Data;
    int Operacao = 0;
    fw::Decimal Valor;
    std::string Participante;
    int CodigoHistorico = 0;
    std::string ComplementoHistorico;
};

// One counterparty's share.
struct TRateioExploracao {
    fw::Decimal Valor;
    std::int64_t CodigoPessoa = 0;
    // "000", "111" or "999"; empty when the cash-side account has no origin relation.
    std::string OrigemRecurso;
    std::int64_t ContaBancaria = 0;
    std::int64_t ContaCredito = 0;
    std::int64_t ContaDebito = 0;
    int CodigoEstab = 0;
    int CodigoEmpresa = 0;
    std::string DescrContaCredito;
    std::string DescrContaDebito;
    int CodigoImovel = 0;
    fw::Decimal Percentual;
    std::string NomeImovel;
    // Position within the contract, from 1.
    int Seq = 0;
};

// One apportionment row of the operation.
struct TRateioOperacao {
    std::vector<TRateioExploracao> LstRateioExploracao;
    fw::Decimal Valor;
    int CodigoImovel = 0;
    int SeqContratoExploracao = 0;
    int CodigoOperacao = 0;
    int TipoLancamentoLCDPR = 0;
    int TipoDocumento = 0;
};

// The result for one source entry.
struct TLancamento {
    std::vector<TRateioOperacao> LstRateioOperacao;
    fw::Decimal Valor;
    std::int64_t ContaCredito = 0;
    std::int64_t ContaDebito = 0;
    fw::Data Data;
    int CodigoEstab = 0;
    int CodigoEmpresa = 0;
    std::int64_t Sequencia = 0;
    // Index of the source record in the input list.
    std::size_t Indice = 0;
};

class TVornRateioLancamento {
public:
    static constexpr int kTipoDespesa = 2;
    static constexpr int kTipoSemQ100 = 4;

    explicit TVornRateioLancamento(fw::Conexao& con) : con_(con) {}

    std::vector<TLctoCtbParam>& LstLctoCtbParam() { return entrada_; }
    const std::vector<TLancamento>& LstLancamento() const { return resultado_; }
    // Operations whose apportionment rows do not cover the whole entry: one text per entry.
    const std::vector<std::string>& Avisos() const { return avisos_; }
    void Limpar();

    // The company's standard chart (CFGEMPRESACTB), 0 when it has none; read once per run.
    int GetPlanoContasPadraoEmpresa(int codigoEmpresa);

    // Computes the result of every input record. A register that cannot be read fails the run with an
    // ENError naming it; nothing is computed then.
    void ProcessarLancamento(fw::IProgresso* progresso = nullptr);

    static bool DeveGerarQ100(int tipoLancamento) { return tipoLancamento != kTipoSemQ100; }

private:
    struct Contas {
        std::int64_t debito = 0;
        std::int64_t credito = 0;
        std::string descrDebito;
        std::string descrCredito;
    };
    struct Operacao {
        std::string nome;
        int tipoDocumento = 0;
        int tipoLancamento = 0;
    };
    struct LinhaRateio {
        int imovel = 0;
        int contrato = 0;
        fw::Decimal percentual;
    };
    struct Contraparte {
        int seq = 0;
        std::int64_t pessoa = 0;
        int empresa = 0;
        int estab = 0;
        fw::Decimal percentual;
        std::string nomeImovel;
    };
    struct Origem {
        std::string origem;
        std::int64_t contaBancaria = 0;
    };

    void Carregar();
    Contas ContasOperacao(int empresa, int operacao);
    Origem OrigemConta(int empresa, std::int64_t conta) const;
    void Ratear(TLancamento& lcto, const TLctoCtbParam& param, const Operacao& operacao);
    void AcertarRestoLinhas(TLancamento& lcto, const fw::Decimal& resto);
    TRateioOperacao RatearLinha(const TLctoCtbParam& param, const Operacao& operacao,
                                const LinhaRateio& linha);

    fw::Conexao& con_;
    std::vector<TLctoCtbParam> entrada_;
    std::vector<TLancamento> resultado_;
    std::vector<std::string> avisos_;

    std::map<int, Operacao> operacoes_;
    std::map<int, std::vector<LinhaRateio>> rateios_;
    std::map<std::pair<int, int>, std::vector<Contraparte>> contratos_;
    std::map<std::pair<int, int>, Contas> relacEspec_;
    std::map<std::pair<int, int>, Contas> relacPadrao_;
    std::map<std::pair<int, std::int64_t>, Origem> relacConta_;
    std::map<int, int> padroes_;
};

} // namespace vorn
