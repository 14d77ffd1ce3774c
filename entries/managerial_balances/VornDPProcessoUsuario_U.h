#pragma once
// A user process file of the main menu run as a process: the file's parameters make the panel, and each of
// its entries is inserted through TnPowerPInsereLctoCtb, all in one transaction. The menu hands the file
// over by the property "Arquivo". The format is described in README.md ("User process files").

#include "entries/managerial_balances/nPowerPInsereLctoCtb_U.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vorn {

class TVornDPProcessoUsuario : public TnPowerPInsereLctoCtb {
public:
    explicit TVornDPProcessoUsuario(fw::Sessao& sessao);

    // Reads the file: its caption, its parameters onto the panel, its entries. Raises ENError naming what is
    // wrong; the panel keeps the parameters of a file read before.
    void CarregarArquivo(const std::filesystem::path& arquivo);
    const std::filesystem::path& Arquivo() const { return arquivo_; }

protected:
    void ValidarDado() override;
    void ExecutarInterno() override;

private:
    // One entry of the file: key (Filial, Data, Debito ...) -> text, a literal or a parameter's alias.
    using LancamentoArquivo = std::map<std::string, std::string>;

    std::filesystem::path arquivo_;
    std::vector<LancamentoArquivo> lancamentos_;
};

} // namespace vorn
