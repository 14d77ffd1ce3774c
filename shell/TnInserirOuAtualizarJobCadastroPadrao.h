#pragma once
// Stand-in for the suite's routine that inserts or updates the standard job registrations after a
// conversion of the database. It writes nothing yet; it counts its runs so that the conversion's call can
// be seen.

namespace fw {
class Conexao;
}

namespace vorn {

class TnInserirOuAtualizarJobCadastroPadrao {
public:
    static void Executar(fw::Conexao& sender);
    static int Execucoes();
};

} // namespace vorn
