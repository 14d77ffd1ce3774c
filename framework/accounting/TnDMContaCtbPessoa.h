#pragma once
// Client and supplier accounts of the suite's persons in a company chart.
//
// A person's account codes are reserved either in the client/supplier group the company follows
// (GRUPESSOACONTACTB, when CFGEMPRESAGEM.USAGRUPESSOAPADRAO is "1" and the company's standard chart names a
// group) or per company (PESSOACONTACTB). New codes come from the group's client or supplier interval
// (GRUPESSOA): the code after the largest one in use inside that interval, never past its end. The accounts
// themselves are analytic accounts of the company chart with the company's client or supplier classification,
// described by the person's name, created through the chart's register so that its rules hold.

#include <cstdint>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;

inline constexpr int kPessoaCliente = 1;
inline constexpr int kPessoaFornecedor = 2;

// "C" client, "F" supplier (either case); ENError otherwise.
int TipoPessoaDaLetra(std::string_view letra);

// Where a company keeps its persons' account codes.
struct GrupoPessoaEmpresa {
    // The reservations live in GRUPESSOACONTACTB under `grupo`; otherwise in PESSOACONTACTB of the company.
    bool usaGrupoPadrao = false;
    // The group whose intervals apply; 0 when the company has none.
    int grupo = 0;
};
GrupoPessoaEmpresa PegarGrupoPessoaEmpresa(Conexao& con, int empresa);

struct LinhaContaCtbPessoa {
    int CodigoPessoa = 0;
    std::int64_t ContaCtb = 0;
    int TipoPessoa = kPessoaCliente; // kPessoaCliente or kPessoaFornecedor
};

// Creates the company chart accounts of a list of persons.
class TnDMContaCtbPessoa {
public:
    explicit TnDMContaCtbPessoa(Conexao& con) : con_(con) {}

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int CodigoEmpresa() const { return empresa_; }

    std::vector<LinhaContaCtbPessoa>& Linhas() { return linhas_; }
    const std::vector<LinhaContaCtbPessoa>& Linhas() const { return linhas_; }
    void AdicionarLinha(int pessoa, std::int64_t conta, int tipoPessoa);

    // Creates, in one transaction, the accounts of the rows that the chart lacks; rows whose account is 0
    // (a person without a reserved code) and accounts already in the chart are skipped. Answers the codes
    // created. The accounts go through the company chart's register (ContasNovasPlanoEspec) on the current
    // session, whose connection must be this one. Raises ENError, creating none, when the company has no
    // classification for the kind, a person is missing or the register refuses an account (naming it).
    std::vector<std::int64_t> CriarContaCtb();

private:
    Conexao& con_;
    int empresa_ = 0;
    std::vector<LinhaContaCtbPessoa> linhas_;
};

// The person's reserved client ("C") or supplier ("F") account in the company; 0 when there is none.
std::int64_t PegarReservaContaPessoa(Conexao& con, int empresa, int pessoa, std::string_view letra);

// The person's account of that kind, created in the company chart when missing: the reserved code, or a
// new one reserved first from the group's interval. Raises EnCodigoEsgotado when the interval has no code
// left and ENError when the group has no interval of that kind.
std::int64_t GerarNovaContaCtbParaPessoa(Conexao& con, int empresa, int pessoa, std::string_view letra);

} // namespace fw
